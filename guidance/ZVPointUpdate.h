#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.h"

// One route point that the vehicle has left behind, as the tracking service records it.
struct ZVPointUpdate {
    // The route's client-made identifier.
    std::string routeId;
    // The point's index in the route, from 0.
    std::int64_t pointIdx = 0;
    // The point's routing-graph node and edge.
    std::int64_t nodeId = 0;
    std::int64_t edgeId = 0;
    // The fix's horizontal accuracy, metres.
    double accuracy = 0;
    // When the record was made.
    Date pointUpdatedAt;

    // The wire object: "routeId", "pointIdx", "nodeId", "edgeId", "accuracy", "pointUpdatedAt".
    nlohmann::json toDictionary() const;
};
