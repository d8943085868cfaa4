#pragma once

#include <string>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Date.h"

// The texts that one-line descriptions of locations and visits are built from, whatever the C
// locale.
class LocationText {
public:
    // A number with a fixed count of decimals: "17.10", "-1.00", "nan".
    static std::string fixed(double value, int decimals);
    // "<+34.05223500,-118.24368300>".
    static std::string coordinate(CLLocationCoordinate2D coordinate);
    // "2017-03-08T14:05:09Z" (UTC, whole seconds), or "unknown time" for a time not a number.
    static std::string time(Date date);
};
