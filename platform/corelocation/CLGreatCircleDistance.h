#pragma once

#include "platform/corelocation/CLLocationCoordinate2D.h"

// The radius of the sphere on which the platform measures distances (metres, the WGS 84 equatorial
// radius). The map projection uses the same sphere, so its distances agree with a location's.
inline constexpr double kCLEarthRadiusMeters = 6378137.0;

// Great-circle distance in metres between two coordinates on that sphere (haversine form, which
// stays accurate for the short distances of route matching).
CLLocationDistance CLGreatCircleDistance(CLLocationCoordinate2D from, CLLocationCoordinate2D to);
