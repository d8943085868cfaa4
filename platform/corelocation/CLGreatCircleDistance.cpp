#include "platform/corelocation/CLGreatCircleDistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

CLLocationDistance CLGreatCircleDistance(CLLocationCoordinate2D from, CLLocationCoordinate2D to) {
    const double latitudeDelta = radians(to.latitude - from.latitude);
    const double longitudeDelta = radians(to.longitude - from.longitude);
    const double sinLatitude = std::sin(latitudeDelta / 2.0);
    const double sinLongitude = std::sin(longitudeDelta / 2.0);
    const double haversine = sinLatitude * sinLatitude + std::cos(radians(from.latitude)) *
                                                             std::cos(radians(to.latitude)) *
                                                             sinLongitude * sinLongitude;
    // Rounding can push the haversine a hair outside [0, 1] for antipodal points.
    const double clamped = std::clamp(haversine, 0.0, 1.0);
    return 2.0 * kCLEarthRadiusMeters * std::atan2(std::sqrt(clamped), std::sqrt(1.0 - clamped));
}
