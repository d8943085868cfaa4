#include "platform/mapview/MapCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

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

CGPoint MapCamera::unitPoint(CLLocationCoordinate2D coordinate) {
    double latitude =
        std::clamp(coordinate.latitude, -maximumLatitude, maximumLatitude) * std::numbers::pi / 180;
    double x = (coordinate.longitude + 180) / 360;
    double y = (1 - std::log(std::tan(std::numbers::pi / 4 + latitude / 2)) / std::numbers::pi) / 2;
    return {x, y};
}

double MapCamera::worldSize() const {
    return tileSize * std::exp2(zoomLevel);
}

CGPoint MapCamera::pointForCoordinate(CLLocationCoordinate2D coordinate) const {
    CGPoint here = unitPoint(coordinate);
    CGPoint anchor = unitPoint(anchorCoordinate);
    double size = worldSize();
    CGPoint offset = rotate({(here.x - anchor.x) * size, (here.y - anchor.y) * size}, -direction);
    return {anchorPoint.x + offset.x, anchorPoint.y + offset.y};
}

CGPoint MapCamera::unitForPoint(CGPoint point) const {
    CGPoint offset = rotate({point.x - anchorPoint.x, point.y - anchorPoint.y}, direction);
    CGPoint anchor = unitPoint(anchorCoordinate);
    double size = worldSize();
    return {anchor.x + offset.x / size, anchor.y + offset.y / size};
}

CLLocationCoordinate2D MapCamera::coordinateForPoint(CGPoint point) const {
    return unproject(unitForPoint(point));
}

CGAffineTransform MapCamera::unitToView() const {
    double radians = -direction * std::numbers::pi / 180;
    double size = worldSize();
    double c = std::cos(radians) * size;
    double s = std::sin(radians) * size;
    CGPoint anchor = unitPoint(anchorCoordinate);
    CGAffineTransform transform{c, s, -s, c, 0, 0};
    transform.tx = anchorPoint.x - (c * anchor.x - s * anchor.y);
    transform.ty = anchorPoint.y - (s * anchor.x + c * anchor.y);
    return transform;
}
