#include "guidance/ZVRouteUpdate.h"

#include "platform/foundation/DateText.h"

nlohmann::json ZVRouteUpdate::toDictionary() const {
    return {
        {"routeId", routeId},
        {"speed", speed},
        {"lat", coordinate.latitude},
        {"lon", coordinate.longitude},
        {"course", course},
        {"accuracy", accuracy},
        {"gpsTimestamp", formatISO8601WithMilliseconds(gpsTimestamp)},
    };
}
