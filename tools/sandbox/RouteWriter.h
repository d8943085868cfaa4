#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sandbox/GridRouter.h"

// Writes a grid leg as the routing service's route object: a point every quarter block with
// its own travel time ("t", seconds) and distance ("d", miles) from the point before, its node
// and the edge it is reached by; a turn at the start, at every corner and at the destination;
// prompts ("say") spoken as the point before is passed; totals in miles and minutes.
class RouteWriter {
public:
    explicit RouteWriter(const StreetGrid& grid);

    nlohmann::json route(const GridLeg& leg) const;
    nlohmann::json multiRoute(const std::vector<GridLeg>& legs) const;

    // "650 feet" below 1000 feet (to 50 feet), else "0.3 miles".
    static std::string distanceText(double meters);

private:
    struct Stretch;
    struct Drawing;
    std::vector<Stretch> stretches(const GridLeg& leg) const;
    Drawing draw(const GridLeg& leg, const std::vector<Stretch>& runs) const;
    void addPoint(Drawing& drawing, GridPoint point, GridPoint previous,
                  const GridLine* line) const;
    void addManoeuvres(Drawing& drawing, const std::vector<Stretch>& runs) const;
    void announce(Drawing& drawing, std::size_t target, std::size_t stretchStart,
                  const std::string& action, const std::string& ownText) const;
    nlohmann::json street(const Stretch& stretch, const char* connection) const;

    const StreetGrid& grid_;
};
