#pragma once

#include <cstdint>
#include <limits>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// The platform's "no index".
inline constexpr std::int64_t NSNotFound = std::numeric_limits<std::int64_t>::max();

// The route segment nearest to a position: the index of its end point (0 for the route's first
// point itself), how far the position is from it and the nearest position on it.
struct ZVPointIndexShortestDistance {
    std::int64_t pointIndex = NSNotFound;
    double shortestDistance = std::numeric_limits<double>::max();
    CLLocationCoordinate2D nearestCoordinate{0, 0};
};
