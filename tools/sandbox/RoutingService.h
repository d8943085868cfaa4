#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/GridRouter.h"
#include "tools/sandbox/RouteWriter.h"
#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"

// The routing service: "/v4/route" (one route from start to end), "/v5/route" (a route
// segment per leg of "coords") and "/v5/boundary" (the service area as GeoJSON).
class RoutingService {
public:
    explicit RoutingService(const StreetGrid& grid);

    ServiceReply route(const SandboxRequest& request) const;
    ServiceReply multiRoute(const SandboxRequest& request) const;
    ServiceReply boundary() const;

    // "lat,lon;lat,lon;..." (the last ";" optional) as stops; none when any stop is malformed.
    static std::optional<std::vector<SandboxCoordinate>> parseStops(const std::string& text);

private:
    // The reason the trip's "time", "requestType", "speed" and "course" are unusable.
    static std::optional<std::string> tripProblem(const SandboxRequest& request);
    std::optional<GridRouter::Plan> planned(const std::vector<SandboxCoordinate>& stops,
                                            ServiceReply& failure) const;

    const StreetGrid& grid_;
    GridRouter router_;
    RouteWriter writer_;
};
