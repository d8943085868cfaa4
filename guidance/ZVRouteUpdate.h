#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Date.h"

// One sample of the vehicle's position on a route, as the tracking service records it. The
// values are the fix's own, unknown ones (-1) included.
struct ZVRouteUpdate {
    // The route's client-made identifier.
    std::string routeId;
    // Metres per second.
    double speed = 0;
    // The fix's own timestamp.
    Date gpsTimestamp;
    CLLocationCoordinate2D coordinate;
    // Degrees clockwise from north.
    double course = 0;
    // Horizontal accuracy, metres.
    double accuracy = 0;

    // The wire object: "routeId", "speed", "lat", "lon", "course", "accuracy", "gpsTimestamp".
    nlohmann::json toDictionary() const;
};
