#include "tests/support/kit/RouteWalk.h"

#include <algorithm>
#include <utility>

#include "platform/corelocation/CLGreatCircleDistance.h"

RouteWalk::RouteWalk(nlohmann::json points) : points_(std::move(points)) {}

std::optional<double> RouteWalk::number(std::int64_t index, const char* key) const {
    const auto& point = points_[index];
    if (!point.is_object() || !point.contains(key) || !point[key].is_number()) {
        return std::nullopt;
    }
    return point[key].get<double>();
}

CLLocationCoordinate2D RouteWalk::coordinate(std::int64_t index) const {
    const auto latitude = number(index, "lat");
    const auto longitude = number(index, "lon");
    if (!latitude || !longitude) {
        return {0, 0};
    }
    return {*latitude, *longitude};
}

bool RouteWalk::hasTurn(std::int64_t index) const {
    const auto& point = points_[index];
    return point.is_object() && point.contains("turn") && !point["turn"].is_null();
}

double RouteWalk::travelTimeFrom(std::int64_t index) const {
    double seconds = 0;
    for (std::int64_t at = pointCount() - 1; at >= std::max<std::int64_t>(0, index); --at) {
        seconds = number(at, "t").value_or(0) + seconds;
    }
    return seconds;
}

double RouteWalk::distanceAlong(std::int64_t from, std::int64_t to) const {
    double meters = 0;
    for (std::int64_t start = std::min(to, pointCount() - 1) - 1;
         start >= std::max<std::int64_t>(0, from); --start) {
        meters = CLGreatCircleDistance(coordinate(start), coordinate(start + 1)) + meters;
    }
    return meters;
}

std::optional<std::int64_t> RouteWalk::nextTurnFrom(std::int64_t index) const {
    for (std::int64_t at = std::max<std::int64_t>(0, index); at < pointCount(); ++at) {
        if (hasTurn(at)) {
            return at;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> RouteWalk::lastTurnFrom(std::int64_t index) const {
    for (std::int64_t at = std::min(index, pointCount() - 1); at >= 1; --at) {
        if (hasTurn(at)) {
            return at;
        }
    }
    return std::nullopt;
}

double RouteWalk::distanceFromLastTurnToNextTurn(std::int64_t current) const {
    return distanceAlong(lastTurnFrom(current).value_or(0),
                         nextTurnFrom(current).value_or(pointCount() - 1));
}
