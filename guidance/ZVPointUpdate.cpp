#include "guidance/ZVPointUpdate.h"

#include "platform/foundation/DateText.h"

nlohmann::json ZVPointUpdate::toDictionary() const {
    return {
        {"routeId", routeId},   {"pointIdx", pointIdx},
        {"nodeId", nodeId},     {"edgeId", edgeId},
        {"accuracy", accuracy}, {"pointUpdatedAt", formatISO8601WithMilliseconds(pointUpdatedAt)},
    };
}
