#pragma once

#include <string>

#include "platform/corelocation/CLLocation.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"

inline constexpr double MilesPerMeter = 0.000621371;
inline constexpr double FeetPerMile = 5280.0;

// "longitude,latitude" in the default number text, as the search service expects it.
std::string string(CLLocationCoordinate2D coordinate);

// Metres along the earth's surface from the location to the coordinate.
CLLocationDistance distance(const CLLocation& location, CLLocationCoordinate2D coordinate);

// The initial bearing from one coordinate towards another, degrees clockwise from north in
// [0, 360); not a number when either coordinate is not.
CLLocationDirection bearing(CLLocationCoordinate2D from, CLLocationCoordinate2D to);
