#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/StreetGrid.h"

// One leg of a trip laid onto the grid: its corners, first = start, last = end.
struct GridLeg {
    std::vector<GridPoint> corners;
};

// Finds ways along the grid: the trip's two ends snap onto lines along the trip's main
// direction, stops in between onto intersections; each leg runs along its start's line, crosses
// over on a line midway and runs on along its end's line, so a diagonal leg has two turns.
class GridRouter {
public:
    explicit GridRouter(const StreetGrid& grid);

    // The legs between consecutive stops, or the reason there are none.
    struct Plan {
        std::vector<GridLeg> legs;
        std::optional<std::string> problem;
    };
    Plan plan(const std::vector<SandboxCoordinate>& stops) const;

private:
    std::vector<GridPoint> snapStops(const std::vector<SandboxCoordinate>& stops) const;
    GridLeg leg(GridPoint start, GridPoint end, GridAxis axis) const;

    const StreetGrid& grid_;
};
