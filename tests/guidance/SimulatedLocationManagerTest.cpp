#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "platform/corelocation/CLLocationManagerDelegate.h"
#include "tests/guidance/TelemetryFixtures.h"
#include "tests/support/MainLoop.h"

namespace {

constexpr double kCitySpeed = 13.4112;
constexpr double kHighwaySpeed = 29.0576;

class SimulatedVehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelvanoKit::resetForTesting();
        ZVRouteTelemetry::setSpeaker(events);
        observation = NotificationCenter::defaultCenter().addObserver(
            ZVLocationManagerDidUpdateLocationsNotification, nullptr,
            [this](const Notification& notification) {
                const auto* fix = notification.userInfoValue<std::shared_ptr<CLLocation>>(
                    ZVLocationManagerUserInfoLocationKey);
                if (fix != nullptr && notification.object.get() == car.get()) {
                    fixes.push_back(*fix);
                }
            });
    }

    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(observation);
        car.reset();
        ZVRouteTelemetry::setSpeaker(nullptr);
        ZelvanoKit::resetForTesting();
    }

    // A car at the coordinate, as the facade's active source, ticking.
    void startCar(CLLocationCoordinate2D start) {
        car = std::make_shared<ZVSimulatedLocationManager>(start, kCitySpeed, kHighwaySpeed);
        ZelvanoKit::setLocationManager(car);
        car->start();
    }

    // A telemetry for the route, already past its settling time.
    // Made between two ticks, so that no tick falls on the end of the settling time.
    void followRoute(const std::vector<nlohmann::json>& points) {
        const double halfway = ZVSimulatedLocationManager::tickInterval / 2;
        clock.advance(halfway);
        ZelvanoKit::setCurrentRouteTelemetry(ZVRouteTelemetry::create(makeRoute(points)));
        clock.advance(ZVSimulatedLocationManager::settlingTime - halfway);
        fixes.clear();
    }

    std::shared_ptr<ZVRouteTelemetry> telemetry() { return ZelvanoKit::currentRouteTelemetry(); }

    // Ticks once and gives the new fix.
    std::shared_ptr<CLLocation> tick() {
        const auto before = fixes.size();
        clock.advance(ZVSimulatedLocationManager::tickInterval);
        return fixes.size() == before + 1 ? fixes.back() : nullptr;
    }

    static double meters(const std::shared_ptr<CLLocation>& a,
                         const std::shared_ptr<CLLocation>& b) {
        return a->distanceFromLocation(*b);
    }

    ScopedManualClock clock;
    std::shared_ptr<TelemetryEvents> events = std::make_shared<TelemetryEvents>();
    std::shared_ptr<ZVSimulatedLocationManager> car;
    std::vector<std::shared_ptr<CLLocation>> fixes;
    NotificationCenter::Token observation = 0;
};

TEST_F(SimulatedVehicleTest, WithoutARouteEveryTickReportsTheStartingCoordinate) {
    const auto start = linePoint(0);
    startCar(start);
    EXPECT_EQ(car->location()->coordinate(), start) << "before the first tick";
    clock.advance(1.0);
    ASSERT_EQ(fixes.size(), 2u);
    for (const auto& fix : fixes) {
        EXPECT_EQ(fix->coordinate(), start);
        EXPECT_EQ(fix->speed(), 0);
        EXPECT_EQ(fix->course(), 0);
        EXPECT_EQ(fix->horizontalAccuracy(), 0);
    }
    EXPECT_EQ(car->location(), fixes.back());

    followRoute(linePoints(4));
    for (int step = 0; step < 10; ++step) {
        tick();
    }
    ASSERT_GT(meters(fixes.back(), fixes.front()), 20) << "the car never drove";
    ZelvanoKit::setCurrentRouteTelemetry(nullptr);
    EXPECT_EQ(tick()->coordinate(), start) << "without a route the car is back at its start";
}

TEST_F(SimulatedVehicleTest, ANewTelemetrySettlesForTwoSecondsBeforeTheCarMoves) {
    startCar(north(linePoint(0), -20));
    clock.advance(0.25);
    ZelvanoKit::setCurrentRouteTelemetry(ZVRouteTelemetry::create(makeRoute(linePoints(4))));
    fixes.clear();
    // Ticks 0.25, 0.75, 1.25 and 1.75 s after the telemetry was made.
    clock.advance(1.75);
    EXPECT_TRUE(fixes.empty());
    const auto moved = tick();
    ASSERT_TRUE(moved);
    EXPECT_NEAR(CLGreatCircleDistance(moved->coordinate(), north(linePoint(0), -20)), 2.5, 1e-6);
}

TEST_F(SimulatedVehicleTest, EachTickCoversHalfASecondAtTheSpeedOfItsPlace) {
    auto onHighway = linePoints(4);
    onHighway[1] = withTurn(onHighway[1], "highway");
    auto onLocalHighway = linePoints(4);
    onLocalHighway[1] = withTurn(onLocalHighway[1], "localhighway");
    auto onArterial = linePoints(4);
    onArterial[1] = withTurn(onArterial[1], "arterial");
    const struct {
        const char* name;
        std::vector<nlohmann::json> points;
        double speed;
    } cases[] = {
        {"city", linePoints(4), kCitySpeed},
        {"arterial turn", onArterial, kCitySpeed},
        {"highway", onHighway, kHighwaySpeed},
        {"local highway", onLocalHighway, kHighwaySpeed},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // From 20 m before the first point: one step at the parking-lot speed, after which the
        // telemetry heads for point 1.
        startCar(north(linePoint(0), -20));
        followRoute(testCase.points);
        const auto parked = tick();
        ASSERT_TRUE(parked);
        EXPECT_NEAR(CLGreatCircleDistance(parked->coordinate(), north(linePoint(0), -20)), 2.5,
                    1e-6);
        EXPECT_EQ(parked->speed(), ZVSimulatedLocationManager::defaultParkingLotSpeed);
        ASSERT_EQ(telemetry()->currentPointIndex(), 1);

        const auto moving = tick();
        ASSERT_TRUE(moving);
        EXPECT_NEAR(meters(parked, moving), testCase.speed / 2, 1e-6);
        EXPECT_EQ(moving->speed(), testCase.speed);
        EXPECT_EQ(moving->horizontalAccuracy(), 5.0);
        EXPECT_EQ(moving->verticalAccuracy(), -1.0);
    }
}

TEST_F(SimulatedVehicleTest, TheCarStopsOnAPointAndStartsTurningTowardTheNextOne) {
    // East for 6.7056 + 3 m, then a corner to the north.
    const auto start = linePoint(0);
    const auto corner = east(start, kCitySpeed / 2 + 3);
    startCar(start);
    followRoute({routePoint(start), routePoint(corner), routePoint(north(corner, 200))});

    const auto parked = tick();
    ASSERT_EQ(telemetry()->currentPointIndex(), 1);
    const auto eastward = tick();
    ASSERT_NEAR(CLGreatCircleDistance(eastward->coordinate(), corner), 3, 1e-6);
    const auto landed = tick();
    EXPECT_EQ(landed->coordinate(), corner) << "the step is not carried past the point";
    EXPECT_DOUBLE_EQ(landed->course(), eastward->course() - 30) << "turned by at most 30 degrees";
    EXPECT_EQ(telemetry()->currentPointIndex(), 2);

    const auto northward = tick();
    EXPECT_NEAR(meters(landed, northward), kCitySpeed / 2, 1e-6);
    EXPECT_EQ(northward->course(), 0) << "within 30 degrees the course meets the bearing";
    EXPECT_LT(parked->course(), eastward->course());
}

TEST_F(SimulatedVehicleTest, TheCourseTurnsAtMostThirtyDegreesATick) {
    const struct {
        double prior;
        double bearing;
        double course;
    } cases[] = {
        {10, 100, 40},  {350, 10, 20}, {20, 10, 10},  {0, 200, 200}, {100, 10, 70},
        {10, 350, 340}, {355, 5, 25},  {330, 5, 360}, {-1, 90, 29},  {180, 180, 180},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.prior) + " toward " +
                     std::to_string(testCase.bearing));
        EXPECT_DOUBLE_EQ(ZVSimulatedLocationManager::easedCourse(testCase.prior, testCase.bearing),
                         testCase.course);
    }
}

TEST_F(SimulatedVehicleTest, TheWrongTurnAidDrivesBackToTheStartAndLeavesTheRoute) {
    const auto start = linePoint(0);
    startCar(start);
    followRoute(linePoints(8));
    for (int step = 0; step < 40; ++step) {
        tick();
    }
    ASSERT_GE(telemetry()->currentPointIndex(), 3);
    const double away = CLGreatCircleDistance(fixes.back()->coordinate(), start);

    car->setMakeWrongTurn(true);
    const auto first = tick();
    EXPECT_NEAR(CLGreatCircleDistance(first->coordinate(), start), away - kCitySpeed / 2, 1e-6);
    for (int step = 0; step < 80; ++step) {
        tick();
    }
    EXPECT_EQ(fixes.back()->coordinate(), start);
    EXPECT_EQ(fixes[fixes.size() - 2]->coordinate(), start) << "the car stays at its start";
    EXPECT_EQ(telemetry()->status(), ZVRouteTelemetryStatus::rerouting);
}

class RecordingDelegate : public CLLocationManagerDelegate {
public:
    using CLLocationManagerDelegate::locationManager;
    void locationManager(CLLocationManager&,
                         const std::vector<std::shared_ptr<CLLocation>>& locations) override {
        calls.push_back(locations);
        postedBeforeCall.push_back(posted != nullptr ? posted->size() : 0);
    }

    const std::vector<std::shared_ptr<CLLocation>>* posted = nullptr;
    std::vector<std::vector<std::shared_ptr<CLLocation>>> calls;
    std::vector<std::size_t> postedBeforeCall;
};

TEST_F(SimulatedVehicleTest, TheDelegateGetsEachFixAfterTheNotificationsObservers) {
    startCar(linePoint(0));
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->posted = &fixes;
    car->setDelegate(delegate);
    clock.advance(1.0);
    ASSERT_EQ(delegate->calls.size(), 2u);
    for (std::size_t call = 0; call < delegate->calls.size(); ++call) {
        EXPECT_EQ(delegate->calls[call], std::vector{fixes[call]});
        EXPECT_EQ(delegate->postedBeforeCall[call], call + 1);
    }

    // Held weakly: a released delegate is not called, and the car keeps reporting.
    delegate.reset();
    clock.advance(0.5);
    EXPECT_EQ(fixes.size(), 3u);
}

TEST_F(SimulatedVehicleTest, StoppingRestartingAndReleasingTheCar) {
    startCar(linePoint(0));
    car->start();
    clock.advance(1.0);
    EXPECT_EQ(fixes.size(), 2u) << "a second start replaces the timer";

    car->stop();
    EXPECT_FALSE(car->isRunning());
    clock.advance(1.0);
    EXPECT_EQ(fixes.size(), 2u);

    car->start();
    clock.advance(0.5);
    EXPECT_EQ(fixes.size(), 3u);

    // Released while ticking: its timer neither keeps it alive nor ticks on.
    std::weak_ptr<ZVSimulatedLocationManager> released = car;
    int ticksAfterRelease = 0;
    const auto counter = NotificationCenter::defaultCenter().addObserver(
        ZVLocationManagerDidUpdateLocationsNotification, nullptr,
        [&](const Notification&) { ++ticksAfterRelease; });
    ZelvanoKit::setLocationManager(nullptr);
    car.reset();
    EXPECT_TRUE(released.expired());
    clock.advance(2.0);
    EXPECT_EQ(ticksAfterRelease, 0);
    NotificationCenter::defaultCenter().removeObserver(counter);
}

}  // namespace
