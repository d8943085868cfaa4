#include "bench/StraightRoute.h"

#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ZVGeometry.h"
#include "platform/corelocation/CLGreatCircleDistance.h"
#include "platform/foundation/JSONValue.h"
#include "routing/ZVRoute.h"

namespace {

constexpr double kSpacingDegrees = 1e-4;

nlohmann::json straightRouteJSON(int pointCount, bool withTurns) {
    nlohmann::json points = nlohmann::json::array();
    for (int index = 0; index < pointCount; ++index) {
        const auto coordinate = straightRoutePoint(index);
        nlohmann::json point = {{"lat", coordinate.latitude},
                                {"lon", coordinate.longitude},
                                {"t", 1.5},
                                {"node", index},
                                {"edge", index}};
        if (withTurns && index % 10 == 0) {
            point["turn"] = {{"dir", "left"}, {"st", {{"name", "Main St"}, {"func", "arterial"}}}};
            point["say"] = {"Turn left onto Main St"};
        }
        points.push_back(point);
    }
    const double meters =
        CLGreatCircleDistance(straightRoutePoint(0), straightRoutePoint(pointCount - 1));
    return {{"points", points}, {"distance", meters * MilesPerMeter}};
}

}  // namespace

CLLocationCoordinate2D straightRoutePoint(double index) {
    return {34.0 + index * kSpacingDegrees, -118.0};
}

std::shared_ptr<ZVRoute> straightRoute(bool withTurns) {
    return std::make_shared<ZVRoute>(JSONValue(straightRouteJSON(kStraightRoutePoints, withTurns)));
}

std::shared_ptr<ZVRoute> straightRoute(int pointCount, bool withTurns) {
    static std::map<std::pair<int, bool>, std::shared_ptr<ZVRoute>> made;
    auto& route = made[{pointCount, withTurns}];
    if (!route) {
        route = std::make_shared<ZVRoute>(JSONValue(straightRouteJSON(pointCount, withTurns)));
    }
    return route;
}
