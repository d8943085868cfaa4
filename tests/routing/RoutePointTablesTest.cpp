#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "routing/ZVRoute.h"
#include "routing/ZVRoutePointTables.h"
#include "tests/support/kit/RouteWalk.h"

namespace {

using nlohmann::json;

json point(double latitude, double longitude, json travelTime = nullptr) {
    json point = {{"lat", latitude}, {"lon", longitude}};
    if (!travelTime.is_null()) {
        point["t"] = travelTime;
    }
    return point;
}

json withTurn(json point, json turn = {{"dir", "left"}}) {
    point["turn"] = std::move(turn);
    return point;
}

struct RouteCase {
    const char* what;
    json points;
};

// Uneven spacing and travel times whose sum depends on the order they are added in.
std::vector<RouteCase> routeCases() {
    return {
        {"turns, the first point's included",
         {withTurn(point(34.0, -118.0, 0.1)), point(34.0013, -118.0004, 0.2),
          point(34.0021, -117.9990, 1e16), withTurn(point(34.0052, -117.9987, 0.3)),
          withTurn(point(34.0060, -118.0010, 3.7)), point(34.0081, -118.0013, 0.7),
          point(34.0093, -118.0001, 1.1), withTurn(point(34.0111, -118.0022, 2.9)),
          point(34.0123, -118.0019, 0.1)}},
        {"no turns",
         {point(36.7, -119.8, 60), point(36.7011, -119.8, 0.3), point(36.7019, -119.7993, 0.1),
          point(36.7035, -119.7990, 1e15), point(36.7041, -119.8006, 0.7),
          point(36.7050, -119.8011, 0.2)}},
        {"missing and mistyped members",
         {point(34.0, -118.0, "12"), json{{"lat", 34.001}, {"t", 5}},
          withTurn(point(34.002, -118.0001), nullptr), json(7), point(34.004, -118.0003, 0.3),
          withTurn(point(34.005, -118.0002, 0.1), json::object()),
          json{{"lat", "34.006"}, {"lon", -118.0}, {"t", true}}, json(nullptr),
          withTurn(point(34.008, -118.0004, 1e16), 3), point(34.009, -118.0001, 0.2)}},
        {"one point", {withTurn(point(34.0, -118.0, 4))}},
        {"no points", json::array()},
    };
}

TEST(RoutePointTables, EveryValueEqualsAWalkOfThePoints) {
    for (const auto& c : routeCases()) {
        SCOPED_TRACE(c.what);
        const ZVRoute route(JSONValue(json{{"points", c.points}}));
        const ZVRoutePointTables& tables = route.pointTables();
        const RouteWalk walk(c.points);
        const std::int64_t count = walk.pointCount();
        ASSERT_EQ(tables.pointCount(), count);
        for (std::int64_t index = -1; index <= count; ++index) {
            SCOPED_TRACE(index);
            const bool inside = index >= 0 && index < count;
            const CLLocationCoordinate2D outside{0, 0};
            EXPECT_EQ(tables.coordinate(index), inside ? walk.coordinate(index) : outside);
            EXPECT_EQ(tables.travelTimeFrom(index), walk.travelTimeFrom(index));
            EXPECT_EQ(tables.nextTurnFrom(index), walk.nextTurnFrom(index));
            EXPECT_EQ(tables.lastTurnFrom(index), walk.lastTurnFrom(index));
            for (std::int64_t to = -1; to <= count + 1; ++to) {
                EXPECT_EQ(tables.distanceAlong(index, to), walk.distanceAlong(index, to))
                    << "to " << to;
            }
        }
    }
}

TEST(RoutePointTables, SumsAreTakenInTheWalksOrder) {
    // Added from the first point on, these travel times keep the small ones; added from the last
    // point back, as the walk does, they lose them to rounding.
    const json points = {point(34.0, -118.0, 1), point(34.001, -118.0, 1),
                         point(34.002, -118.0, 1e16)};
    ASSERT_NE((1.0 + 1.0) + 1e16, 1.0 + (1.0 + 1e16)) << "the fixture shows no order";
    const ZVRoute route(JSONValue(json{{"points", points}}));
    EXPECT_EQ(route.pointTables().travelTimeFrom(0), 1.0 + (1.0 + 1e16));
}

TEST(RoutePointTables, ARouteBuildsItsTablesOnceForAllReaders) {
    const ZVRoute route(JSONValue(json{{"points", {point(34.0, -118.0), point(34.1, -118.0)}}}));
    EXPECT_EQ(&route.pointTables(), &route.pointTables());
}

}  // namespace
