#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ZVGeometry.h"
#include "tests/guidance/TelemetryFixtures.h"
#include "tests/support/kit/RouteWalk.h"

namespace {

// Eight points 10, 20, ... 80 s apart in time; a turn onto an arterial at 2, onto a highway at 5.
std::vector<nlohmann::json> routeWithTurns() {
    auto points = linePoints(8);
    for (std::size_t index = 0; index < points.size(); ++index) {
        points[index] = withTravelTime(points[index], 10.0 * static_cast<double>(index + 1));
    }
    points[2] = withTurn(points[2], "arterial");
    points[5] = withTurn(points[5], "highway");
    return points;
}

TEST_F(TelemetryTest, DerivedValuesCountFromTheCurrentPoint) {
    const struct {
        std::int64_t current;
        double remainingTime;
        std::optional<std::int64_t> nextTurn;
        double spacingsFromLastTurnToNextTurn;
        bool onHighway;
    } cases[] = {
        {1, 350, 2, 2, false}, {2, 330, 2, 0, false},           {3, 300, 5, 3, false},
        {5, 210, 5, 0, true},  {6, 150, std::nullopt, 2, true},
    };
    const double spacing = pointSpacingMeters();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.current);
        follow(routeWithTurns());
        driveTo(testCase.current);
        ASSERT_EQ(telemetry->currentPointIndex(), testCase.current);
        EXPECT_DOUBLE_EQ(telemetry->remainingTravelTime(), testCase.remainingTime);
        EXPECT_EQ(telemetry->indexOfNextPointWithTurn(), testCase.nextTurn);
        EXPECT_NEAR(telemetry->distanceFromLastTurnToNextTurn(),
                    testCase.spacingsFromLastTurnToNextTurn * spacing, 1e-6);
        EXPECT_EQ(telemetry->isOnHighway(), testCase.onHighway);
        // The last fix lies half a segment before the current point.
        const double remainingSpacings = 7 - static_cast<double>(testCase.current) + 0.5;
        ASSERT_TRUE(telemetry->remainingDistanceToPoint(7));
        EXPECT_NEAR(*telemetry->remainingDistanceToPoint(7), remainingSpacings * spacing, 1e-6);
        EXPECT_NEAR(*telemetry->remainingDistanceToPoint(testCase.current), 0.5 * spacing, 1e-6);
        EXPECT_EQ(telemetry->lastPoint(), telemetry->route()->points().back());
    }
}

TEST_F(TelemetryTest, WithoutTurnsTheTurnSpanIsTheWholeRouteAndNothingIsAHighway) {
    follow(linePoints(5));
    EXPECT_NEAR(telemetry->distanceFromLastTurnToNextTurn(), 4 * pointSpacingMeters(), 1e-6);
    EXPECT_FALSE(telemetry->remainingDistanceToPoint(4)) << "no location yet";
    driveTo(2);
    EXPECT_NEAR(telemetry->distanceFromLastTurnToNextTurn(), 4 * pointSpacingMeters(), 1e-6);
    EXPECT_FALSE(telemetry->isOnHighway());
    EXPECT_FALSE(telemetry->indexOfNextPointWithTurn());
    EXPECT_EQ(telemetry->remainingTravelTime(), 0) << "points without a travel time count 0 s";
}

// Twelve points with uneven travel times (some missing or not numbers), turns onto arterials and
// highways, a null turn and a last point whose latitude is text.
std::vector<nlohmann::json> unevenRoute(bool withTurns) {
    auto points = linePoints(12);
    const nlohmann::json travelTimes = {0.1, 0.2, 1e16, nullptr, "30", 0.3,
                                        3.7, 0.7, 1.1,  true,    2.9,  0.1};
    for (std::size_t index = 0; index < points.size(); ++index) {
        if (!travelTimes[index].is_null()) {
            points[index]["t"] = travelTimes[index];
        }
    }
    if (withTurns) {
        points[0] = withTurn(points[0], "highway");
        points[3] = withTurn(points[3], "arterial");
        points[4] = withTurn(points[4], "localhighway");
        points[8] = withTurn(points[8], "highway");
    }
    points[6]["turn"] = nullptr;
    points[11]["lat"] = "34.0108";
    return points;
}

TEST_F(TelemetryTest, DerivedValuesEqualAWalkOfTheRouteAtEveryPoint) {
    for (const bool withTurns : {true, false}) {
        SCOPED_TRACE(withTurns ? "with turns" : "without turns");
        const auto points = unevenRoute(withTurns);
        const RouteWalk walk(points);
        follow(points);
        // The window reaches the final segment, towards (0, 0), only after point 6.
        for (std::int64_t current = 1; current <= 6; ++current) {
            SCOPED_TRACE(current);
            drive(midpoint(linePoint(static_cast<double>(current) - 1), linePoint(current)));
            ASSERT_EQ(telemetry->currentPointIndex(), current);
            const auto nextTurn = walk.nextTurnFrom(current);
            const auto lastTurn = walk.lastTurnFrom(current);
            EXPECT_EQ(telemetry->remainingTravelTime(), walk.travelTimeFrom(current));
            EXPECT_EQ(telemetry->indexOfNextPointWithTurn(), nextTurn);
            EXPECT_EQ(telemetry->distanceFromLastTurnToNextTurn(),
                      walk.distanceFromLastTurnToNextTurn(current));
            EXPECT_EQ(telemetry->isOnHighway(), lastTurn && (*lastTurn == 4 || *lastTurn == 8));
            const double toCurrentPoint = distance(*source->location(), walk.coordinate(current));
            EXPECT_EQ(telemetry->remainingDistanceToPoint(11),
                      toCurrentPoint + walk.distanceAlong(current, 11));
            if (nextTurn) {
                EXPECT_EQ(telemetry->remainingDistanceToPoint(*nextTurn),
                          toCurrentPoint + walk.distanceAlong(current, *nextTurn));
            }
            EXPECT_EQ(telemetry->remainingDistanceToPoint(current + 2),
                      toCurrentPoint + walk.distanceAlong(current, current + 2));
        }
    }
}

TEST_F(TelemetryTest, ARoundTripConcludesOnReturnNotAtDeparture) {
    const CLLocationCoordinate2D home = linePoint(0);
    const auto outward = north(home, 300);
    const auto across = east(outward, 300);
    const auto back = east(home, 300);
    follow({routePoint(home), routePoint(outward), routePoint(across), routePoint(back),
            routePoint(home)});

    EXPECT_EQ(drive(north(home, 10)), (Events{"Started", "CurrentPointChange 0->1"}));
    EXPECT_EQ(drive(midpoint(outward, across)), Events{"CurrentPointChange 1->2"});
    EXPECT_EQ(drive(midpoint(across, back)), Events{"CurrentPointChange 2->3"});
    EXPECT_EQ(drive(midpoint(back, home)), Events{"CurrentPointChange 3->4"});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::started);
    EXPECT_EQ(drive(east(home, 60)), Events{"Concluded"});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::concluded);
    EXPECT_EQ(drive(home), Events{});
}

TEST_F(TelemetryTest, ASmallRoundTripLeavesItsStartBeforeItCanConclude) {
    const CLLocationCoordinate2D home = linePoint(0);
    const auto outward = north(home, 300);
    const auto across = east(outward, 300);
    const auto back = east(home, 300);
    struct Case {
        const char* what;
        std::vector<CLLocationCoordinate2D> corners;
        // Fixes along the legs after the start, the last one within 75 m of home.
        std::vector<CLLocationCoordinate2D> drive;
    };
    // Out and back the legs coincide, and which of them a fix between the two ends is nearer to is
    // left to rounding: there the vehicle is seen only beyond the ends once it turns.
    const std::vector<Case> cases = {
        {"there and back",
         {home, outward, home},
         {north(home, 150), north(outward, 10), north(home, -60)}},
        {"a triangle",
         {home, outward, across, home},
         {north(home, 150), midpoint(outward, across), midpoint(across, home),
          north(east(home, 35), 35)}},
        {"a square",
         {home, outward, across, back, home},
         {north(home, 150), midpoint(outward, across), midpoint(across, back), east(home, 150),
          east(home, 60)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<nlohmann::json> points;
        for (const auto& corner : c.corners) {
            points.push_back(routePoint(corner));
        }
        follow(points);
        EXPECT_EQ(drive(home), (Events{"Started", "CurrentPointChange 0->1"}));
        EXPECT_EQ(drive(home), Events{});
        EXPECT_EQ(drive(north(home, 20)), Events{});
        const std::int64_t last = static_cast<std::int64_t>(points.size()) - 1;
        for (const auto& fix : c.drive) {
            drive(fix);
            EXPECT_EQ(telemetry->status() == ZVRouteTelemetryStatus::concluded,
                      &fix == &c.drive.back())
                << "current point " << telemetry->currentPointIndex();
        }
        EXPECT_EQ(telemetry->currentPointIndex(), last);
    }
}

TEST_F(TelemetryTest, ATwoPointRouteConcludesAtItsEndUnlessItEndsWhereItStarts) {
    const CLLocationCoordinate2D start = linePoint(0);
    follow({routePoint(start), routePoint(north(start, 50))});
    EXPECT_EQ(drive(start), (Events{"Started", "CurrentPointChange 0->1", "Concluded"}));

    follow({routePoint(start), routePoint(start)});
    EXPECT_EQ(drive(start), (Events{"Started", "CurrentPointChange 0->1"}));
    EXPECT_EQ(drive(north(start, 10)), Events{});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::started);
}

TEST_F(TelemetryTest, ALongFinalSegmentConcludesWithin75MetresOfItsEnd) {
    const auto destination = north(linePoint(1), 1000);
    const struct {
        double metersShort;
        bool concludes;
    } cases[] = {{74.9, true}, {75.1, false}, {300, false}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.metersShort);
        follow({routePoint(linePoint(0)), routePoint(linePoint(1)), routePoint(destination)});
        drive(linePoint(0.5));
        ASSERT_EQ(drive(north(linePoint(1), 50)), Events{"CurrentPointChange 1->2"});
        EXPECT_EQ(drive(north(destination, -testCase.metersShort)),
                  testCase.concludes ? Events{"Concluded"} : Events{});
        EXPECT_EQ(telemetry->currentPointIndex(), 2);
    }
}

}  // namespace
