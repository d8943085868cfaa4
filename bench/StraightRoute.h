#pragma once

#include <memory>

#include "platform/corelocation/CLLocationCoordinate2D.h"

class ZVRoute;

// A northbound route from (34, -118), its points about 11 m apart.
inline constexpr int kStraightRoutePoints = 10000;

// The point at the index; fractions lie between points.
CLLocationCoordinate2D straightRoutePoint(double index);
// With a turn and a prompt at every tenth point, or with neither.
std::shared_ptr<ZVRoute> straightRoute(bool withTurns);
// The same with as many points as asked, and its length in miles as "distance". Routes are made
// once a length and kind, then shared, as one installed route is shared by all its readers.
std::shared_ptr<ZVRoute> straightRoute(int pointCount, bool withTurns);
