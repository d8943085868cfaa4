#include "platform/mapview/MapCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The unit square of the projection: x eastward from longitude -180, y southward from the
// northern edge.
CGPoint project(CLLocationCoordinate2D coordinate) {
    double latitude =
        std::clamp(coordinate.latitude, -MapCamera::maximumLatitude, MapCamera::maximumLatitude) *
        std::numbers::pi / 180;
    double x = (coordinate.longitude + 180) / 360;
    double y = (1 - std::log(std::tan(std::numbers::pi / 4 + latitude / 2)) / std::numbers::pi) / 2;
    return {x, y};
}

CLLocationCoordinate2D unproject(CGPoint unit) {
    double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * unit.y)));
    return {latitude * 180 / std::numbers::pi, unit.x * 360 - 180};
}

CGPoint rotate(CGPoint vector, double degrees) {
    double radians = degrees * std::numbers::pi / 180;
    double c = std::cos(radians);
    double s = std::sin(radians);
    return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

}  // namespace

double MapCamera::worldSize() const {
    return tileSize * std::exp2(zoomLevel);
}

CGPoint MapCamera::pointForCoordinate(CLLocationCoordinate2D coordinate) const {
    CGPoint here = project(coordinate);
    CGPoint anchor = project(anchorCoordinate);
    double size = worldSize();
    CGPoint offset = rotate({(here.x - anchor.x) * size, (here.y - anchor.y) * size}, -direction);
    return {anchorPoint.x + offset.x, anchorPoint.y + offset.y};
}

CLLocationCoordinate2D MapCamera::coordinateForPoint(CGPoint point) const {
    CGPoint offset = rotate({point.x - anchorPoint.x, point.y - anchorPoint.y}, direction);
    CGPoint anchor = project(anchorCoordinate);
    double size = worldSize();
    return unproject({anchor.x + offset.x / size, anchor.y + offset.y / size});
}
