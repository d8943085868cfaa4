#include "tools/sandbox/GridRouter.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Points with the main direction's coordinate first, so both directions share one rule.
struct Turned {
    int along;
    int across;
};

Turned turned(GridPoint point, GridAxis axis) {
    return axis == GridAxis::eastWest ? Turned{point.east, point.north}
                                      : Turned{point.north, point.east};
}

GridPoint unturned(Turned point, GridAxis axis) {
    return axis == GridAxis::eastWest ? GridPoint{point.along, point.across}
                                      : GridPoint{point.across, point.along};
}

// The whole-block line to cross over on: strictly between the two ends when one lies there,
// nearest the middle; otherwise the whole block nearest the middle.
int crossingLine(int from, int to) {
    constexpr int block = StreetGrid::quartersPerBlock;
    double middle = (from + to) / 2.0;
    int nearest = static_cast<int>(std::lround(middle / block)) * block;
    int low = std::min(from, to);
    int high = std::max(from, to);
    if (nearest > low && nearest < high) {
        return nearest;
    }
    for (int candidate = low + 1; candidate < high; ++candidate) {
        if (candidate % block == 0) {
            return candidate;
        }
    }
    return nearest;
}

void append(std::vector<GridPoint>& corners, GridPoint point) {
    if (corners.empty() || !(corners.back() == point)) {
        corners.push_back(point);
    }
}

}  // namespace

GridRouter::GridRouter(const StreetGrid& grid) : grid_(grid) {}

GridRouter::Plan GridRouter::plan(const std::vector<SandboxCoordinate>& stops) const {
    Plan result;
    if (stops.size() < 2) {
        result.problem = "A route needs at least two stops.";
        return result;
    }
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (!grid_.inServiceArea(stops[i])) {
            result.problem = "Stop " + std::to_string(i + 1) + " lies outside the service area.";
            return result;
        }
    }
    auto snapped = snapStops(stops);
    for (std::size_t i = 0; i + 1 < snapped.size(); ++i) {
        if (snapped[i] == snapped[i + 1]) {
            result.problem = "Stops " + std::to_string(i + 1) + " and " + std::to_string(i + 2) +
                             " are the same place on the map.";
            return result;
        }
        result.legs.push_back(
            leg(snapped[i], snapped[i + 1], StreetGrid::mainAxis(stops[i], stops[i + 1])));
    }
    return result;
}

std::vector<GridPoint> GridRouter::snapStops(const std::vector<SandboxCoordinate>& stops) const {
    std::vector<GridPoint> snapped;
    auto last = stops.size() - 1;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i == 0) {
            snapped.push_back(grid_.snapToLine(stops[0], StreetGrid::mainAxis(stops[0], stops[1])));
        } else if (i == last) {
            snapped.push_back(
                grid_.snapToLine(stops[last], StreetGrid::mainAxis(stops[last - 1], stops[last])));
        } else {
            snapped.push_back(grid_.snapToIntersection(stops[i]));
        }
    }
    return snapped;
}

GridLeg GridRouter::leg(GridPoint start, GridPoint end, GridAxis axis) const {
    // Both ends lie on lines along `axis` (intersections lie on every line).
    auto from = turned(start, axis);
    auto to = turned(end, axis);
    GridLeg result;
    append(result.corners, start);
    if (from.across != to.across) {
        int crossing = crossingLine(from.along, to.along);
        append(result.corners, unturned({crossing, from.across}, axis));
        append(result.corners, unturned({crossing, to.across}, axis));
    }
    append(result.corners, end);
    return result;
}
