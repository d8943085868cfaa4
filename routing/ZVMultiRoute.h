#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/ZVBaseObject.h"
#include "routing/ZVRouteSegment.h"

// A trip through several stops: one route segment per leg, and the trip's own totals as the
// service sent them (not summed from the legs).
class ZVMultiRoute : public ZVBaseObject {
public:
    // Builds every segment once, one for each element of "routeSegments".
    explicit ZVMultiRoute(JSONValue json);

    const std::vector<std::shared_ptr<ZVRouteSegment>>& routeSegments() const {
        return routeSegments_;
    }
    std::optional<double> totalDistanceInMiles() const;
    std::optional<double> totalDurationInMinutes() const;
    std::optional<std::int64_t> originalStartNode() const;
    std::optional<std::int64_t> originalEndNode() const;

private:
    std::vector<std::shared_ptr<ZVRouteSegment>> routeSegments_;
};
