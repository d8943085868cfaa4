#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "platform/corelocation/CLVisit.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/guidance/TelemetryFixtures.h"
#include "tests/support/GpsfakeProcess.h"
#include "tests/support/MainLoop.h"

namespace {

// Every post of one name.
class Posts {
public:
    explicit Posts(const std::string& name) {
        token_ = NotificationCenter::defaultCenter().addObserver(
            name, nullptr,
            [this](const Notification& notification) { all.push_back(notification); });
    }
    ~Posts() { NotificationCenter::defaultCenter().removeObserver(token_); }

    std::vector<Notification> all;

private:
    NotificationCenter::Token token_;
};

class LocationSourceTest : public ::testing::Test {
protected:
    void SetUp() override { ZelvanoKit::resetForTesting(); }
    void TearDown() override { ZelvanoKit::resetForTesting(); }
};

TEST_F(LocationSourceTest, NamesAndKeysAreTheirOwnText) {
    const struct {
        const std::string& constant;
        const char* text;
    } cases[] = {
        {ZVLocationManagerDidUpdateLocationsNotification,
         "ZVLocationManagerDidUpdateLocationsNotification"},
        {ZVLocationManagerDidVisitNotification, "ZVLocationManagerDidVisitNotification"},
        {ZVLocationManagerDidPauseLocationUpdatesNotification,
         "ZVLocationManagerDidPauseLocationUpdatesNotification"},
        {ZVLocationManagerDidResumeLocationUpdatesNotification,
         "ZVLocationManagerDidResumeLocationUpdatesNotification"},
        {ZVLocationManagerUserInfoLocationKey, "ZVLocationManagerUserInfoLocationKey"},
        {ZVLocationManagerUserInfoVisitKey, "ZVLocationManagerUserInfoVisitKey"},
        {ZVRouteTelemetryInitializedNotification, "ZVRouteTelemetryInitializedNotification"},
        {ZVRouteTelemetryConcludedNotification, "ZVRouteTelemetryConcludedNotification"},
        {ZVRouteTelemetryCurrentPointChangeNotification,
         "ZVRouteTelemetryCurrentPointChangeNotification"},
        {ZVRouteTelemetryUserInfoFromPointIndex, "userInfoFromPointIndex"},
        {ZVRouteTelemetryUserInfoToPointIndex, "userInfoToPointIndex"},
        {ZVRouteTelemetryUserInfoTurnPointIndex, "userInfoTurnPointIndex"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.constant, testCase.text);
    }
}

TEST_F(LocationSourceTest, TheBaseSourceAndTheCarIgnoreBackgroundUpdates) {
    auto base = std::make_shared<ZVLocationManager>();
    auto car = std::make_shared<ZVSimulatedLocationManager>(linePoint(0), 10, 20);
    Posts posts(ZVLocationManagerDidUpdateLocationsNotification);
    for (const std::shared_ptr<ZVLocationManager>& source :
         std::vector<std::shared_ptr<ZVLocationManager>>{base, car}) {
        source->setAllowsBackgroundLocationUpdates(true);
        EXPECT_FALSE(source->allowsBackgroundLocationUpdates());
    }
    EXPECT_EQ(base->location(), nullptr);
    base->start();
    base->stop();
    drainMainLoop();
    EXPECT_TRUE(posts.all.empty());
}

class DeviceSourceTest : public LocationSourceTest {
protected:
    void SetUp() override {
        LocationSourceTest::SetUp();
        source = ZVRealLocationManager::create();
        // A port where no gpsd answers: starting the source reaches nothing.
        source->platformManager().setGpsdHost("127.0.0.1");
        source->platformManager().setGpsdPort(nothingListens.port());
    }

    RefusingPort nothingListens;
    std::shared_ptr<ZVRealLocationManager> source;
};

TEST_F(DeviceSourceTest, IsConfiguredForDrivingAndIsItsPlatformManagersDelegate) {
    EXPECT_EQ(source->platformManager().activityType(), CLActivityType::automotiveNavigation);
    EXPECT_TRUE(source->platformManager().pausesLocationUpdatesAutomatically());
    EXPECT_EQ(source->platformManager().delegate().get(),
              static_cast<CLLocationManagerDelegate*>(source.get()));
    EXPECT_FALSE(source->allowsBackgroundLocationUpdates());
    EXPECT_EQ(source->location(), nullptr);
}

TEST_F(DeviceSourceTest, PostsOnlyTheLastFixOfEachBatch) {
    Posts posts(ZVLocationManagerDidUpdateLocationsNotification);
    source->locationManager(source->platformManager(), std::vector<std::shared_ptr<CLLocation>>{});
    EXPECT_TRUE(posts.all.empty()) << "an empty batch";

    const std::vector batch{fixAt(linePoint(0)), fixAt(linePoint(1)), fixAt(linePoint(2))};
    source->locationManager(source->platformManager(), batch);
    ASSERT_EQ(posts.all.size(), 1u);
    EXPECT_EQ(posts.all[0].object.get(), static_cast<ZVLocationManager*>(source.get()));
    const auto* fix = posts.all[0].userInfoValue<std::shared_ptr<CLLocation>>(
        ZVLocationManagerUserInfoLocationKey);
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(*fix, batch[2]);
}

TEST_F(DeviceSourceTest, VisitsPausesAndResumptionsArePostedAndPrintedWhenDebugging) {
    const auto visit = std::make_shared<CLVisit>(linePoint(0), 20, Date(1.0e9), Date(1.0e9 + 600));
    const auto fix = fixAt(linePoint(1));
    const struct {
        const char* name;
        const std::string& notification;
        std::function<void(ZVRealLocationManager&)> deliver;
        std::string line;
    } cases[] = {
        {"fixes", ZVLocationManagerDidUpdateLocationsNotification,
         [&](ZVRealLocationManager& s) {
             s.locationManager(s.platformManager(), std::vector{fix});
         },
         fix->description()},
        {"visit", ZVLocationManagerDidVisitNotification,
         [&](ZVRealLocationManager& s) { s.locationManager(s.platformManager(), visit); },
         visit->description()},
        {"pause", ZVLocationManagerDidPauseLocationUpdatesNotification,
         [](ZVRealLocationManager& s) {
             s.locationManagerDidPauseLocationUpdates(s.platformManager());
         },
         "\"ZVLocationManagerDidPauseLocationUpdatesNotification\""},
        {"resume", ZVLocationManagerDidResumeLocationUpdatesNotification,
         [](ZVRealLocationManager& s) {
             s.locationManagerDidResumeLocationUpdates(s.platformManager());
         },
         "\"ZVLocationManagerDidResumeLocationUpdatesNotification\""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (bool debugging : {false, true}) {
            ZelvanoKit::setAllowsDebug(debugging);
            Posts posts(testCase.notification);
            testing::internal::CaptureStdout();
            testCase.deliver(*source);
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(printed, debugging ? testCase.line + "\n" : "");
            ASSERT_EQ(posts.all.size(), 1u);
            EXPECT_EQ(posts.all[0].object.get(), static_cast<ZVLocationManager*>(source.get()));
        }
    }
    Posts visits(ZVLocationManagerDidVisitNotification);
    source->locationManager(source->platformManager(), visit);
    const auto* posted =
        visits.all.at(0).userInfoValue<std::shared_ptr<CLVisit>>(ZVLocationManagerUserInfoVisitKey);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(*posted, visit);
}

TEST_F(DeviceSourceTest, StartRestoresTheBackgroundUpdatesThatStopSwitchedOff) {
    source->setAllowsBackgroundLocationUpdates(true);
    source->stop();
    EXPECT_FALSE(source->allowsBackgroundLocationUpdates());
    source->stop();
    source->start();
    EXPECT_TRUE(source->allowsBackgroundLocationUpdates()) << "resumed after two stops";

    // The screen's last word while stopped wins.
    source->stop();
    source->setAllowsBackgroundLocationUpdates(false);
    source->start();
    EXPECT_FALSE(source->allowsBackgroundLocationUpdates());

    // Never switched on: start leaves them off.
    auto fresh = ZVRealLocationManager::create();
    fresh->platformManager().setGpsdHost("127.0.0.1");
    fresh->platformManager().setGpsdPort(nothingListens.port());
    fresh->stop();
    fresh->start();
    EXPECT_FALSE(fresh->allowsBackgroundLocationUpdates());
    fresh->stop();
    source->stop();
}

}  // namespace
