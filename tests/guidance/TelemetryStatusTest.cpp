#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guidance/ZVRouteTelemetry.h"
#include "tests/guidance/TelemetryFixtures.h"

namespace {

TEST_F(TelemetryTest, AnnouncesItselfThenPreloadsItsPromptsThenFollowsFixes) {
    const auto route = makeRoute(linePoints(4));
    telemetry = ZVRouteTelemetry::create(route);
    EXPECT_EQ(events->take(), (Events{"Initialized", "preload " + route->id()}));
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::initial);
    EXPECT_EQ(telemetry->route(), route);

    EXPECT_EQ(drive(linePoint(0.5)), (Events{"Started", "CurrentPointChange 0->1"}));
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::started);
}

TEST_F(TelemetryTest, TheFirstFixStartsAndMayLeaveTheRouteAtOnce) {
    const struct {
        const char* name;
        double metersEast;
        double accuracy;
        Events expected;
        ZVRouteTelemetryStatus status;
    } cases[] = {
        {"on the route",
         0,
         5,
         {"Started", "CurrentPointChange 0->1"},
         ZVRouteTelemetryStatus::started},
        {"100 m away, accurate",
         100,
         10,
         {"Started", "OffRoute", "CurrentPointChange 0->1"},
         ZVRouteTelemetryStatus::offRoute},
        {"100 m away, invalid accuracy",
         100,
         -1,
         {"Started", "OffRoute", "CurrentPointChange 0->1"},
         ZVRouteTelemetryStatus::offRoute},
        {"100 m away, 50 m accuracy",
         100,
         50,
         {"Started", "CurrentPointChange 0->1"},
         ZVRouteTelemetryStatus::started},
        {"30 m away",
         30,
         5,
         {"Started", "CurrentPointChange 0->1"},
         ZVRouteTelemetryStatus::started},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        follow(linePoints(4));
        EXPECT_EQ(drive(east(linePoint(0.5), testCase.metersEast), testCase.accuracy),
                  testCase.expected);
        EXPECT_EQ(telemetry->status(), testCase.status);
    }
}

TEST_F(TelemetryTest, ASecondFixOffTheRouteReroutesOnlyWhenFastAndFartherThanTheStartWas) {
    // The start lies off the route, north-east of its first point; the fix "as far" mirrors
    // the first point across the start's meridian, so both distances are exactly equal.
    const double a = 1.0 / 4096;
    const double b = 1.0 / 512;
    const CLLocationCoordinate2D start{34.0 + a, -118.0 + b};
    const CLLocationCoordinate2D asFar{34.0, -118.0 + 2 * b};
    const CLLocationCoordinate2D farther{34.0, -118.0 + 4 * b};
    ASSERT_EQ(CLGreatCircleDistance(start, asFar), CLGreatCircleDistance(start, linePoint(0)));

    const struct {
        const char* name;
        CLLocationCoordinate2D second;
        double speed;
        Events expected;
        ZVRouteTelemetryStatus status;
    } cases[] = {
        {"fast and farther", farther, 3.1, {"Rerouting"}, ZVRouteTelemetryStatus::rerouting},
        {"fast, as far",
         asFar,
         3.1,
         {"ProceedingToRoute"},
         ZVRouteTelemetryStatus::proceedingToRoute},
        {"exactly 3 m/s",
         farther,
         3.0,
         {"ProceedingToRoute"},
         ZVRouteTelemetryStatus::proceedingToRoute},
        {"no valid speed",
         farther,
         -1,
         {"ProceedingToRoute"},
         ZVRouteTelemetryStatus::proceedingToRoute},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        follow(linePoints(4));
        ASSERT_EQ(drive(start), (Events{"Started", "OffRoute", "CurrentPointChange 0->1"}));
        EXPECT_EQ(drive(testCase.second, 5, testCase.speed), testCase.expected);
        EXPECT_EQ(telemetry->status(), testCase.status);
    }
}

TEST_F(TelemetryTest, ProceedingToTheRouteWaitsQuietlyUntilTheVehicleIsBackOnIt) {
    follow(linePoints(4));
    const auto offRoute = east(linePoint(0.5), 200);
    drive(offRoute);
    ASSERT_EQ(drive(offRoute, 5, 1), Events{"ProceedingToRoute"});

    EXPECT_EQ(drive(east(linePoint(0.6), 200), 5, 20), Events{});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::proceedingToRoute);

    EXPECT_EQ(drive(linePoint(0.7)), Events{"Started"});
    EXPECT_EQ(drive(east(linePoint(0.8), 200)), Events{"OffRoute"});
}

TEST_F(TelemetryTest, FinalStatusesIgnoreEveryLaterFix) {
    follow(linePoints(4));
    const auto offRoute = east(linePoint(0.5), 200);
    drive(offRoute);
    ASSERT_EQ(drive(east(linePoint(0.5), 600), 5, 20), Events{"Rerouting"});

    EXPECT_EQ(drive(linePoint(1.5)), Events{});
    EXPECT_EQ(drive(linePoint(3)), Events{});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::rerouting);
    EXPECT_EQ(telemetry->currentPointIndex(), 1);
}

TEST_F(TelemetryTest, FixesWithoutAUsablePositionAreIgnored) {
    const struct {
        const char* name;
        UserInfo userInfo;
    } cases[] = {
        {"no user info", {}},
        {"not a location", {{ZVLocationManagerUserInfoLocationKey, std::string("34,-118")}}},
        {"no location", {{ZVLocationManagerUserInfoLocationKey, std::shared_ptr<CLLocation>()}}},
        {"latitude 0", {{ZVLocationManagerUserInfoLocationKey, fixAt({0, -118.0})}}},
        {"longitude 0", {{ZVLocationManagerUserInfoLocationKey, fixAt({34.0, 0})}}},
    };
    follow(linePoints(4));
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        NotificationCenter::defaultCenter().post(ZVLocationManagerDidUpdateLocationsNotification,
                                                 source, testCase.userInfo);
        EXPECT_EQ(events->take(), Events{});
        EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::initial);
    }
    // From any sender, not only the active source.
    NotificationCenter::defaultCenter().post(
        ZVLocationManagerDidUpdateLocationsNotification, nullptr,
        {{ZVLocationManagerUserInfoLocationKey, fixAt(linePoint(0.5))}});
    EXPECT_EQ(events->take(), (Events{"Started", "CurrentPointChange 0->1"}));
}

TEST_F(TelemetryTest, ARouteWithoutPointsIsNeverFollowed) {
    follow({});
    EXPECT_EQ(drive(linePoint(0)), Events{});
    EXPECT_EQ(telemetry->status(), ZVRouteTelemetryStatus::initial);
    EXPECT_EQ(telemetry->remainingTravelTime(), 0);
    EXPECT_EQ(telemetry->lastPoint(), nullptr);
    EXPECT_FALSE(telemetry->indexOfNextPointWithTurn());
    EXPECT_FALSE(telemetry->remainingDistanceToPoint(0));
    EXPECT_EQ(telemetry->distanceFromLastTurnToNextTurn(), 0);
    EXPECT_FALSE(telemetry->isOnHighway());
}

TEST_F(TelemetryTest, ReleasingTheTelemetryTellsThoseWhoFollowIt) {
    follow(linePoints(4));
    const void* identity = telemetry.get();
    std::vector<const void*> released;
    std::shared_ptr<ZVRouteTelemetry> postedByDuringRelease;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        ZVRouteTelemetryReleasedNotification, identity, [&](const Notification& notification) {
            released.push_back(notification.object.get());
            postedByDuringRelease = ZVRouteTelemetry::postedBy(notification);
        });

    Notification started;
    const auto startedToken = NotificationCenter::defaultCenter().addObserver(
        ZVRouteTelemetryStartedNotification, nullptr,
        [&](const Notification& notification) { started = notification; });
    drive(linePoint(0.5));
    EXPECT_EQ(ZVRouteTelemetry::postedBy(started), telemetry);
    EXPECT_EQ(ZVRouteTelemetry::postedBy(Notification{"other", source, {}}), nullptr);
    started = Notification{};

    auto other = ZVRouteTelemetry::create(makeRoute(linePoints(2)));
    other.reset();
    EXPECT_TRUE(released.empty()) << "another telemetry's release reached this one's observer";

    telemetry.reset();
    EXPECT_EQ(released, std::vector<const void*>{identity});
    EXPECT_EQ(postedByDuringRelease, nullptr);
    events->take();
    EXPECT_EQ(drive(linePoint(1.5)), Events{}) << "a released telemetry still follows fixes";

    NotificationCenter::defaultCenter().removeObserver(token);
    NotificationCenter::defaultCenter().removeObserver(startedToken);
}

}  // namespace
