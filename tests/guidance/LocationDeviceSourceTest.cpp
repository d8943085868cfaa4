#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/guidance/TelemetryFixtures.h"
#include "tests/support/GpsfakeProcess.h"
#include "tests/support/MainLoop.h"

namespace {

std::string fixturePath(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

struct PostedFix {
    std::shared_ptr<CLLocation> fix;
    const void* object;
    bool onMainThread;
};

// gpsd replays a northbound drive from (34, -118), the start of the line route, at 10 m/s.
class DeviceSourceEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZelvanoKit::resetForTesting();
        ZVRouteTelemetry::setSpeaker(events);
        observation = NotificationCenter::defaultCenter().addObserver(
            ZVLocationManagerDidUpdateLocationsNotification, nullptr,
            [this](const Notification& notification) {
                const auto* fix = notification.userInfoValue<std::shared_ptr<CLLocation>>(
                    ZVLocationManagerUserInfoLocationKey);
                posted.push_back({fix != nullptr ? *fix : nullptr, notification.object.get(),
                                  RunLoop::isMainThread()});
            });
    }

    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(observation);
        ZVRouteTelemetry::setSpeaker(nullptr);
        ZelvanoKit::resetForTesting();
    }

    std::shared_ptr<TelemetryEvents> events = std::make_shared<TelemetryEvents>();
    std::vector<PostedFix> posted;
    NotificationCenter::Token observation = 0;
};

TEST_F(DeviceSourceEndToEndTest, GpsdFixesReachTheNotificationAndTheTelemetryOnTheMainThread) {
    GpsfakeProcess gpsd(fixturePath("LocationNorthbound.nmea"));
    ASSERT_TRUE(gpsd.isReady()) << "gpsfake did not start";

    auto source = ZVRealLocationManager::create();
    source->platformManager().setGpsdHost("127.0.0.1");
    source->platformManager().setGpsdPort(gpsd.port());
    ZelvanoKit::setLocationManager(source);
    auto telemetry = ZVRouteTelemetry::create(makeRoute(linePoints(4)));
    events->take();

    source->start();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return posted.size() >= 3; }, 20.0));
    source->stop();

    const CLLocationCoordinate2D routeStart = linePoint(0);
    for (const auto& fix : posted) {
        EXPECT_TRUE(fix.onMainThread);
        EXPECT_EQ(fix.object, static_cast<ZVLocationManager*>(source.get()));
        ASSERT_TRUE(fix.fix);
        // Within the replayed 50 m northward from the route's start.
        EXPECT_NEAR(fix.fix->coordinate().longitude, routeStart.longitude, 1e-6);
        EXPECT_GE(fix.fix->coordinate().latitude, routeStart.latitude - 1e-6);
        EXPECT_LT(CLGreatCircleDistance(fix.fix->coordinate(), routeStart), 60);
        // gpsd knows the speed once it has read an RMC sentence of the cycle.
        if (fix.fix->speed() != -1) {
            EXPECT_NEAR(fix.fix->speed(), 19.4 * 1852.0 / 3600.0, 0.01);
        }
    }
    EXPECT_EQ(source->location(), posted.back().fix);
    // The whole log lies on the route's first segment. (Its replay restarts in a loop, which
    // the telemetry may later take for a vehicle leaving the route.)
    const auto followed = events->take();
    ASSERT_GE(followed.size(), 2u);
    EXPECT_EQ(followed[0], "Started");
    EXPECT_EQ(followed[1], "CurrentPointChange 0->1");

    // Stopped: nothing more arrives.
    const auto count = posted.size();
    pumpMainLoopUntil([] { return false; }, 1.5);
    EXPECT_EQ(posted.size(), count);
}

}  // namespace
