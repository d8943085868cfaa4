#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVBaseObject.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVTurn.h"

// One point of a route: where it is ("lat", "lon"), the travel time ("t", seconds) and distance
// ("d", miles) attached to it, its texts and, at a manoeuvre, its turn.
class ZVPoint : public ZVBaseObject {
public:
    // Builds the turn once, from any "turn" that is not null; any JSON value makes a point.
    explicit ZVPoint(JSONValue json);

    const std::shared_ptr<ZVTurn>& turn() const { return turn_; }
    std::optional<std::string> notify() const;
    std::optional<double> travelTimeInSeconds() const;
    std::optional<double> distanceInMiles() const;
    std::optional<double> latitude() const;
    std::optional<double> longitude() const;
    // (0, 0) unless both "lat" and "lon" are numbers.
    CLLocationCoordinate2D coordinate() const;
    // The prompts to speak here: only an array of texts alone.
    std::optional<std::vector<std::string>> say() const;
    // Routing-graph ids.
    std::optional<std::int64_t> node() const;
    std::optional<std::int64_t> edge() const;

private:
    // Its route's tables are decoded from its members: a point is not rewritten once built.
    using ZVBaseObject::setJson;

    std::shared_ptr<ZVTurn> turn_;
};
