#include "core/ZVGeometry.h"

#include <cmath>

#include "core/ZVNumberText.h"

namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace

std::string string(CLLocationCoordinate2D coordinate) {
    return defaultNumberText(coordinate.longitude) + "," + defaultNumberText(coordinate.latitude);
}

CLLocationDistance distance(const CLLocation& location, CLLocationCoordinate2D coordinate) {
    return location.distanceFromLocation(CLLocation(coordinate.latitude, coordinate.longitude));
}

CLLocationDirection bearing(CLLocationCoordinate2D from, CLLocationCoordinate2D to) {
    const double phi1 = radians(from.latitude);
    const double phi2 = radians(to.latitude);
    const double deltaLambda = radians(to.longitude) - radians(from.longitude);
    const double y = std::sin(deltaLambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(deltaLambda);
    const double theta = std::atan2(y, x) * 180.0 / kPi;
    return theta >= 0 ? theta : theta + 360.0;
}
