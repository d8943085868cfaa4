#include "platform/mapkit/MKMapPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/corelocation/CLGreatCircleDistance.h"

namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}
double degrees(double radians) {
    return radians * 180.0 / kPi;
}

}  // namespace

MKMapPoint MKMapPointForCoordinate(CLLocationCoordinate2D coordinate) {
    const double latitude =
        std::clamp(coordinate.latitude, -MKMapMaximumLatitude, MKMapMaximumLatitude);
    const double x = (coordinate.longitude + 180.0) / 360.0 * MKMapSizeWorld.width;
    const double mercator = std::log(std::tan(kPi / 4.0 + radians(latitude) / 2.0));
    const double y = (1.0 - mercator / kPi) / 2.0 * MKMapSizeWorld.height;
    return MKMapPoint{x, y};
}

CLLocationCoordinate2D MKCoordinateForMapPoint(MKMapPoint point) {
    const double longitude = point.x / MKMapSizeWorld.width * 360.0 - 180.0;
    const double mercator = (1.0 - 2.0 * point.y / MKMapSizeWorld.height) * kPi;
    const double latitude = degrees(2.0 * std::atan(std::exp(mercator)) - kPi / 2.0);
    return CLLocationCoordinate2D{latitude, longitude};
}

CLLocationDistance MKMetersBetweenMapPoints(MKMapPoint a, MKMapPoint b) {
    return CLGreatCircleDistance(MKCoordinateForMapPoint(a), MKCoordinateForMapPoint(b));
}
