#include "bench/StraightRoute.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "routing/ZVRoute.h"

namespace {

constexpr double kSpacingDegrees = 1e-4;

}  // namespace

CLLocationCoordinate2D straightRoutePoint(double index) {
    return {34.0 + index * kSpacingDegrees, -118.0};
}

std::shared_ptr<ZVRoute> straightRoute(bool withTurns) {
    nlohmann::json points = nlohmann::json::array();
    for (int index = 0; index < kStraightRoutePoints; ++index) {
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
    return std::make_shared<ZVRoute>(JSONValue(nlohmann::json{{"points", points}}));
}
