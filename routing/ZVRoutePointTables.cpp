#include "routing/ZVRoutePointTables.h"

#include <algorithm>

#include "platform/corelocation/CLGreatCircleDistance.h"
#include "routing/ZVPoint.h"

ZVRoutePointTables::ZVRoutePointTables(const std::vector<std::shared_ptr<ZVPoint>>& points) {
    const auto count = static_cast<std::int64_t>(points.size());
    coordinates_.reserve(points.size());
    for (const auto& point : points) {
        coordinates_.push_back(point->coordinate());
    }

    lastTurn_.resize(points.size());
    for (std::int64_t index = 0; index < count; ++index) {
        const bool turns = index >= 1 && points[index]->turn();
        lastTurn_[index] = turns ? index : (index > 0 ? lastTurn_[index - 1] : none);
    }

    nextTurn_.resize(points.size());
    travelTimeToEnd_.resize(points.size());
    distanceToEnd_.resize(points.size());
    distanceToStretchEnd_.resize(points.size());
    double travelTime = 0;
    for (std::int64_t index = count - 1; index >= 0; --index) {
        const bool last = index == count - 1;
        nextTurn_[index] = points[index]->turn() ? index : (last ? none : nextTurn_[index + 1]);
        travelTime = points[index]->travelTimeInSeconds().value_or(0) + travelTime;
        travelTimeToEnd_[index] = travelTime;
        if (last) {
            distanceToEnd_[index] = 0;
            distanceToStretchEnd_[index] = 0;
            continue;
        }
        const double length = segmentLength(index);
        distanceToEnd_[index] = length + distanceToEnd_[index + 1];
        const bool stretchEndsNext = stretchEnd(index) == index + 1;
        distanceToStretchEnd_[index] =
            length + (stretchEndsNext ? 0 : distanceToStretchEnd_[index + 1]);
    }
}

CLLocationCoordinate2D ZVRoutePointTables::coordinate(std::int64_t index) const {
    return contains(index) ? coordinates_[index] : CLLocationCoordinate2D{0, 0};
}

double ZVRoutePointTables::travelTimeFrom(std::int64_t index) const {
    index = std::max<std::int64_t>(0, index);
    return index < pointCount() ? travelTimeToEnd_[index] : 0;
}

double ZVRoutePointTables::distanceAlong(std::int64_t from, std::int64_t to) const {
    from = std::max<std::int64_t>(0, from);
    to = std::min(to, pointCount() - 1);
    if (to <= from) {
        return 0;
    }
    if (to == pointCount() - 1) {
        return distanceToEnd_[from];
    }
    if (to == stretchEnd(from)) {
        return distanceToStretchEnd_[from];
    }
    double meters = 0;
    for (std::int64_t start = to - 1; start >= from; --start) {
        meters = segmentLength(start) + meters;
    }
    return meters;
}

std::optional<std::int64_t> ZVRoutePointTables::nextTurnFrom(std::int64_t index) const {
    index = std::max<std::int64_t>(0, index);
    return index < pointCount() ? found(nextTurn_[index]) : std::nullopt;
}

std::optional<std::int64_t> ZVRoutePointTables::lastTurnFrom(std::int64_t index) const {
    index = std::min(index, pointCount() - 1);
    return index >= 0 ? found(lastTurn_[index]) : std::nullopt;
}

double ZVRoutePointTables::segmentLength(std::int64_t start) const {
    return CLGreatCircleDistance(coordinates_[start], coordinates_[start + 1]);
}

std::int64_t ZVRoutePointTables::stretchEnd(std::int64_t index) const {
    const std::int64_t turn = nextTurn_[index + 1];
    return turn == none ? pointCount() - 1 : turn;
}

std::optional<std::int64_t> ZVRoutePointTables::found(std::int64_t index) {
    return index == none ? std::nullopt : std::optional(index);
}
