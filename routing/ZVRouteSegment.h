#pragma once

#include <cstdint>
#include <optional>

#include "routing/ZVRoute.h"

// One leg of a multi-route: a route of its own, with its own points and identifier.
class ZVRouteSegment : public ZVRoute {
public:
    explicit ZVRouteSegment(JSONValue json);

    // The graph nodes of the stops that the leg was asked for.
    std::optional<std::int64_t> originalStartNode() const;
    std::optional<std::int64_t> originalEndNode() const;
};
