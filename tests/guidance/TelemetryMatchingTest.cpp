#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/guidance/TelemetryFixtures.h"

namespace {

TEST_F(TelemetryTest, TiesGoToTheLaterSegment) {
    follow(linePoints(6));
    // The first point lies on segment 1 as much as it is the point itself.
    EXPECT_EQ(drive(linePoint(0)), (Events{"Started", "CurrentPointChange 0->1"}));
    // Point 2 ends segment 2 and starts segment 3.
    EXPECT_EQ(drive(linePoint(2)), Events{"CurrentPointChange 1->3"});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::started);
}

TEST_F(TelemetryTest, TheSearchWindowReachesFivePointsBackAndFourAhead) {
    auto points = linePoints(14);
    points[3] = withPrompts(points[3], {"Keep straight"});
    follow(points);

    // Point 6 is out of reach from index 0: the nearest candidate is segment 4.
    EXPECT_EQ(drive(linePoint(6)), (Events{"Started", "OffRoute", "CurrentPointChange 0->4"}));

    follow(points);
    driveTo(8);
    ASSERT_EQ(telemetry->currentPointIndex(), 8);
    // Point 1 lies before the window (3 to 12): the nearest candidate is segment 3, behind the
    // current one; the current point moves back and its prompt is spoken again.
    EXPECT_EQ(drive(linePoint(1)),
              (Events{"OffRoute", "CurrentPointChange 8->3", "say Keep straight"}));
}

TEST_F(TelemetryTest, MovingAwayFromTheCurrentPointLeavesTheRoute) {
    const struct {
        double retreat;
        Events expected;
    } cases[] = {
        {25, Events{"OffRoute"}},
        {15, Events{}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.retreat);
        follow(linePoints(4));
        drive(linePoint(0.2));
        ASSERT_EQ(drive(north(linePoint(1), -50)), Events{});
        EXPECT_EQ(drive(north(linePoint(1), -50 - testCase.retreat)), testCase.expected);
        EXPECT_EQ(telemetry->currentPointIndex(), 1);
    }
}

TEST_F(TelemetryTest, APointChangePostsThenSpeaksThenAnnouncesTheNextTurn) {
    auto points = linePoints(7);
    points[1] = withPrompts(points[1], {"Head north", "then keep right"});
    points[3] = withPrompts(withTurn(points[3]), {"Turn left"});
    points[5] = withTurn(points[5]);
    follow(points);

    EXPECT_EQ(drive(linePoint(0.5)), (Events{"Started", "CurrentPointChange 0->1", "say Head north",
                                             "say then keep right", "NextTurnChange 3"}));
    EXPECT_EQ(drive(linePoint(0.7)), Events{});
    EXPECT_EQ(drive(linePoint(1.5)), Events{"CurrentPointChange 1->2"});
    EXPECT_EQ(drive(linePoint(2.5)), (Events{"CurrentPointChange 2->3", "say Turn left"}));
    EXPECT_EQ(drive(linePoint(3.5)), (Events{"CurrentPointChange 3->4", "NextTurnChange 5"}));
    EXPECT_EQ(telemetry->priorPointIndex(), 3);
}

}  // namespace
