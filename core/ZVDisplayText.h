#pragma once

#include <optional>
#include <string>

// A duration in seconds as the progress bar shows it: "12 min" below one hour, "1 hr 5 min" from
// one hour on; minutes are rounded up and 60 of them carry into the hours. A value that is not
// finite (or beyond a 64-bit count of seconds) gives "0 min".
std::string toString(double seconds);

// A distance in metres as the turn banner shows it: "0.3 miles" from a tenth of a mile on, else
// "525 feet", rounded to the nearest multiple of the step (in feet) when a positive step is given.
std::string stringWithDistance(double meters, std::optional<double> roundFeetToNearestFeet);
