#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// A route's values as their definitions read, walked point by point over the route's JSON on
// every call, for comparison with what the kit derives: a member counts only when it is a JSON
// number, a point without both coordinates lies at (0, 0), a point has a turn when its "turn" is
// present and not null. Sums run from the far end of their stretch back to its start.
class RouteWalk {
public:
    // The route's "points" array.
    explicit RouteWalk(nlohmann::json points);

    std::int64_t pointCount() const { return static_cast<std::int64_t>(points_.size()); }
    CLLocationCoordinate2D coordinate(std::int64_t index) const;
    bool hasTurn(std::int64_t index) const;
    // Seconds from the index (0 when negative) to the last point, both included.
    double travelTimeFrom(std::int64_t index) const;
    // Segment lengths from `from` (0 when negative) to `to` (the last point when beyond it).
    double distanceAlong(std::int64_t from, std::int64_t to) const;
    // The first point with a turn at or after the index.
    std::optional<std::int64_t> nextTurnFrom(std::int64_t index) const;
    // The last point with a turn at or before the index, from point 1 down.
    std::optional<std::int64_t> lastTurnFrom(std::int64_t index) const;
    // From the last turn at or behind the current point (else point 0) to the next turn at or
    // after it (else the last point).
    double distanceFromLastTurnToNextTurn(std::int64_t current) const;

private:
    std::optional<double> number(std::int64_t index, const char* key) const;

    nlohmann::json points_;
};
