#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"

class ZVPoint;

// What the readers of a route look up on every location fix, decoded once from its points: the
// coordinates, the travel time and the length still ahead of every point, and the turns around
// it. A route's points do not change once built, so the tables stay right for the route's life.
//
// Every sum runs from the far end of its stretch back to its start, both in the tables and in the
// walk that distanceAlong() falls back to, so the same question always gets the same bits.
class ZVRoutePointTables {
public:
    explicit ZVRoutePointTables(const std::vector<std::shared_ptr<ZVPoint>>& points);

    std::int64_t pointCount() const { return static_cast<std::int64_t>(coordinates_.size()); }

    // (0, 0) for a point without a numeric coordinate, and for an index outside the route.
    CLLocationCoordinate2D coordinate(std::int64_t index) const;
    // Seconds of travel from the point at the index to the last point, both included; a point
    // without a numeric travel time adds 0. A negative index counts from the first point; 0 at or
    // past the end.
    double travelTimeFrom(std::int64_t index) const;
    // Metres along the route from one point to another: the great-circle lengths of the segments
    // between them. 0 unless `to` lies after `from`; `to` past the last point counts as the last.
    // Constant time when `to` is the last point or the next turn after `from`, which is what the
    // route's readers ask; any other stretch is walked.
    double distanceAlong(std::int64_t from, std::int64_t to) const;
    // The first point with a turn at or after the index.
    std::optional<std::int64_t> nextTurnFrom(std::int64_t index) const;
    // The last point with a turn at or before the index, point 0 not counted.
    std::optional<std::int64_t> lastTurnFrom(std::int64_t index) const;

private:
    static constexpr std::int64_t none = -1;

    bool contains(std::int64_t index) const { return index >= 0 && index < pointCount(); }
    double segmentLength(std::int64_t start) const;
    // The next turn after the point, else the last point: where the point's stretch ends.
    std::int64_t stretchEnd(std::int64_t index) const;
    static std::optional<std::int64_t> found(std::int64_t index);

    std::vector<CLLocationCoordinate2D> coordinates_;
    std::vector<double> travelTimeToEnd_;
    std::vector<double> distanceToEnd_;
    std::vector<double> distanceToStretchEnd_;
    std::vector<std::int64_t> nextTurn_;
    std::vector<std::int64_t> lastTurn_;
};
