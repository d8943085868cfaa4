/*
 * Drives the route progress bar along generated routes and checks the three text lines, the share
 * of the route driven and the width of the strip that shows it. A test starts telemetry with a
 * route, moves the location source with driveTo() or report(), and reads the results from the bar
 * and its layer. The fixture fixes the time at 14:05:09 UTC and the bar at 320 points wide, so
 * arrival times and strip widths can be worked out by hand. Some expected values come from a
 * separate walk over the same JSON points instead of from the bar's own figures.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVDisplayText.h"
#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVRouteProgressLayer.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/interface/InterfaceFixture.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/MainLoop.h"
#include "tests/support/kit/RouteWalk.h"

namespace {

// 2017-03-08T14:05:09Z
constexpr std::time_t kNow = 1488981909;

// Times in UTC in the C locale for one test.
class UTCClockTime {
public:
    UTCClockTime() {
        remember("TZ", tz_);
        remember("LC_TIME", lcTime_);
        remember("LC_ALL", lcAll_);
        setenv("TZ", "UTC", 1);
        setenv("LC_TIME", "C", 1);
        // LC_ALL takes precedence over LC_TIME, so the C setting above would have no effect while
        // it is set.
        unsetenv("LC_ALL");
        // The C library caches the time zone, and tzset() makes it read TZ again. The destructor
        // needs the same call after restoring.
        tzset();
    }
    ~UTCClockTime() {
        restore("TZ", tz_);
        restore("LC_TIME", lcTime_);
        restore("LC_ALL", lcAll_);
        tzset();
    }

private:
    static void remember(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) {
            // An unset variable leaves the slot empty, which restore() tells apart from a variable
            // set to an empty text.
            slot = value;
        }
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> tz_, lcTime_, lcAll_;
};

class ProgressBar : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // The clock is moved by the difference to kNow, so it lands on that moment whatever time
        // it started from.
        clock.clock().advance(std::chrono::system_clock::from_time_t(kNow) - clock.clock().now());
        bar = ZVRouteProgress::create();
        bar->setFrame({0, 0, 320, 80});
    }

    std::shared_ptr<ZVRouteProgressLayer> layer() const { return bar->routeProgressLayer(); }

    // Declared before the clock and the bar, and therefore destroyed after them: the time zone
    // stays UTC for as long as they exist.
    UTCClockTime utc;
    ScopedManualClock clock;
    std::shared_ptr<ZVRouteProgress> bar;
};

TEST_F(ProgressBar, LinesFromTheRunningTelemetry) {
    // Fifteen points of 60 s each: from point 1 on, 14 minutes and 13.5 segments remain.
    runTelemetry(MeridianRoute::route(15, {}, 2.0));
    bar->setDestinationAddress("2510 Elm Street, Fresno, CA");
    // The position is half a segment before point 1. That leaves 0.5 + 13 segments, and 14 points
    // of 60 s take 14:05:09 to 14:19:09.
    driveTo(1, 0.5);

    EXPECT_EQ(layer()->firstLine(), "14 min");
    EXPECT_EQ(layer()->secondLine(), "Arrive 14:19  \u00b7  0.9 miles");
    EXPECT_EQ(layer()->thirdLine(), "2510 Elm Street, Fresno, CA");
    const double remaining = 13.5 * MeridianRoute::segmentLength();
    // The route's distance is given in miles and the remaining stretch in metres, so the length is
    // converted first. With about 0.9 of 2 miles left, the share is near 0.55 and the strip near
    // 176 of 320 points.
    const double length = 2.0 / MilesPerMeter;
    EXPECT_NEAR(bar->percentComplete(), (length - remaining) / length, 1e-9);
    EXPECT_NEAR(layer()->approachIndicatorWidth(), 320 * (length - remaining) / length, 1e-6);
}

TEST_F(ProgressBar, TravelTimeFromAnHourOnShowsHours) {
    // Points 1 to 61 remain at 60 s each, so 61 minutes are split into 1 hour and 1 minute and the
    // arrival moves to 15:06:09.
    runTelemetry(MeridianRoute::route(62, {}, 5.0));
    driveTo(1, 0.5);
    EXPECT_EQ(layer()->firstLine(), "1 hr 1 min");
    EXPECT_TRUE(layer()->secondLine().starts_with("Arrive 15:06  \u00b7  "))
        << layer()->secondLine();
}

TEST_F(ProgressBar, DistanceIsWrittenWithAPointInEveryLocale) {
    CommaDecimalLocale comma;
    // Without an active comma locale the check below would pass for the wrong reason.
    ASSERT_TRUE(comma.active());
    runTelemetry(MeridianRoute::route(15, {}, 2.0));
    driveTo(1, 0.5);
    EXPECT_EQ(bar->remainingDistance(), "0.9 miles");
}

// Covers distances that cannot serve as a length, which give 0 instead of a negative or undefined
// share. In the regular case 3.5 of 4 segments remain, so the share is 0.125 and the strip is 40
// points wide. A route shorter than what remains is held at 0, and nothing remaining gives 1.
TEST_F(ProgressBar, ShareOfTheRouteDriven) {
    struct Case {
        const char* what;
        nlohmann::json distance;
        double finalPosition;
        int currentPoint;
        double expected;
    };
    const double segment = MeridianRoute::segmentLength();
    const double remainingFromPoint1 = 3.5 * segment;  // five points, half a segment before 1
    const double routeMiles = 4 * segment * MilesPerMeter;
    const std::vector<Case> cases = {
        {"the route's length", routeMiles, 0.5, 1, 1 - remainingFromPoint1 / (4 * segment)},
        {"no distance", nullptr, 0.5, 1, 0},
        {"a text", "2.0", 0.5, 1, 0},
        {"more left than the route is long", 0.001, 0.5, 1, 0},
        {"no length", 0, 0.5, 1, 0},
        {"at the end", routeMiles, 4, 4, 1},
    };
    for (const auto& c : cases) {
        auto json = MeridianRoute::json(5);
        // A null leaves the generated JSON as it is, so that case tests an absent distance and not
        // a JSON null.
        if (!c.distance.is_null()) {
            json["distance"] = c.distance;
        }
        runTelemetry(std::make_shared<ZVRoute>(JSONValue(json)));
        driveTo(c.currentPoint, c.finalPosition);
        EXPECT_NEAR(bar->percentComplete(), c.expected, 1e-9) << c.what;
        EXPECT_NEAR(layer()->approachIndicatorWidth(), 320 * c.expected, 1e-6) << c.what;
    }
}

TEST_F(ProgressBar, LinesAndStripFollowAWalkOfTheRoute) {
    // Travel times that are fractions, missing, text or a Boolean; with and without turns.
    const nlohmann::json travelTimes = {61.5, nullptr, "60", 0.25, true, 3599.5, 12.75, 0.1};
    for (const bool withTurns : {true, false}) {
        SCOPED_TRACE(withTurns ? "with turns" : "without turns");
        auto json = withTurns ? MeridianRoute::json(8, {{2, {{"dir", "left"}}}, {5, {}}}, 0.45)
                              : MeridianRoute::json(8, {}, 0.45);
        for (std::size_t index = 0; index < travelTimes.size(); ++index) {
            // The generated time is removed first, so the null entry leaves a point with no time
            // at all.
            json["points"][index].erase("t");
            if (!travelTimes[index].is_null()) {
                json["points"][index]["t"] = travelTimes[index];
            }
        }
        // Built from the edited points, so the expected times and distances rest on the same input
        // as the bar without using its results.
        const RouteWalk walk(json["points"]);
        for (int current = 1; current <= 6; ++current) {
            SCOPED_TRACE(current);
            runTelemetry(std::make_shared<ZVRoute>(JSONValue(json)));
            driveTo(current, current - 0.25);
            // A quarter of a segment leads up to the current point, and the rest runs to index 7,
            // the last of eight points. From point 1 that is 6.25 segments or about 0.42 miles,
            // which is under the 0.45 of the route, so the share is not cut off at 0.
            const double remaining = distance(*source->location(), walk.coordinate(current)) +
                                     walk.distanceAlong(current, 7);
            const double length = 0.45 / MilesPerMeter;
            char miles[32];
            std::snprintf(miles, sizeof miles, "%0.1f miles", remaining * MilesPerMeter);
            EXPECT_EQ(layer()->firstLine(), toString(walk.travelTimeFrom(current)));
            EXPECT_TRUE(layer()->secondLine().ends_with("  \u00b7  " + std::string(miles)))
                << layer()->secondLine();
            // Compared exactly, so the bar has to arrive at the same floating-point result as this
            // formula and not just a close one.
            EXPECT_EQ(bar->percentComplete(), (length - remaining) / length);
            EXPECT_EQ(layer()->approachIndicatorWidth(), bar->percentComplete() * 320);
        }
    }
}

TEST_F(ProgressBar, WithoutTelemetryOrLocationTheValuesAreEmpty) {
    bar->setDestinationAddress("Elm Street");
    source->report(MeridianRoute::at(0));
    EXPECT_EQ(layer()->firstLine(), "");
    EXPECT_EQ(layer()->secondLine(), "");
    // The address depends on neither telemetry nor location, so it is pushed while the other two
    // lines are empty.
    EXPECT_EQ(layer()->thirdLine(), "Elm Street");
    EXPECT_EQ(layer()->approachIndicatorWidth(), 0);

    runTelemetry(MeridianRoute::route(15, {}, 2.0));
    driveTo(1, 0.5);
    source->setLocation(nullptr);
    // No new fix arrives after the location is taken away, so the refresh has to be asked for. The
    // arrival time needs no location and stays, while the distance after the dot is empty and the
    // strip falls back to 0.
    bar->setNeedsDisplay();
    EXPECT_EQ(layer()->secondLine(), "Arrive 14:19  \u00b7  ");
    EXPECT_EQ(layer()->approachIndicatorWidth(), 0);

    // A route without points has a length but nothing to measure the remaining distance to.
    runTelemetry(std::make_shared<ZVRoute>(
        JSONValue(nlohmann::json{{"points", nlohmann::json::array()}, {"distance", 1.0}})));
    source->report(MeridianRoute::at(0));
    EXPECT_EQ(bar->remainingDistance(), "");
    EXPECT_EQ(bar->percentComplete(), 0);
}

TEST_F(ProgressBar, OnlyFixesAwayFromZeroCoordinatesPush) {
    bar->setDestinationAddress("Elm Street");
    for (const auto& c : locationNotificationCases()) {
        // A marker text is put in before each notification; if it is still there afterwards, the
        // bar ignored the notification.
        layer()->setThirdLine("unchanged");
        NotificationCenter::defaultCenter().post(ZVLocationManagerDidUpdateLocationsNotification,
                                                 nullptr, c.userInfo);
        EXPECT_EQ(layer()->thirdLine() == "Elm Street", c.shown) << c.what;
    }
}

TEST_F(ProgressBar, StripGrowsFromItsShownWidthAndKeepsItsPointsOnAFrameChange) {
    // The route's distance equals its four real segments. At 1.5 with point 2 ahead, 2.5 segments
    // remain, so the target is 0.375 of 320, or 120 points.
    runTelemetry(MeridianRoute::route(5, {}, 4 * MeridianRoute::segmentLength() * MilesPerMeter));
    driveTo(2, 1.5);
    const double target = layer()->approachIndicatorWidth();
    ASSERT_GT(target, 0);
    EXPECT_DOUBLE_EQ(layer()->presentationLayer()->doubleForKey("approachIndicatorWidth"), 0);
    // Halfway through the growth the shown width is half the target, here 60 points. The later
    // advance takes the total to 0.55 s, past the end.
    clock.advance(0.25);
    EXPECT_NEAR(layer()->presentationLayer()->doubleForKey("approachIndicatorWidth"), target / 2,
                1e-6);
    clock.advance(0.3);

    // Clears the pending redraw, so that the flag checked after the frame change can only come
    // from that change.
    layer()->displayIfNeeded();
    bar->setFrame({0, 0, 640, 80});
    EXPECT_TRUE(layer()->needsDisplay());
    // The width is kept in points and not as a share, so doubling the frame leaves it alone until
    // the next fix recomputes it against 640.
    EXPECT_EQ(layer()->approachIndicatorWidth(), target);
    source->report(MeridianRoute::at(1.6));
    EXPECT_NEAR(layer()->approachIndicatorWidth(), 640 * bar->percentComplete(), 1e-6);
}

}  // namespace
