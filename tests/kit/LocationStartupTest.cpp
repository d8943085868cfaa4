#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "interface/ZVDrivingSimulatorMapView.h"
#include "platform/corelocation/CLLocationManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/GpsfakeProcess.h"
#include "tests/support/MainLoop.h"
#include "tests/support/kit/BackendFixture.h"

namespace {

const CLLocationCoordinate2D kHome{34.0, -118.0};
const CLLocationCoordinate2D kElsewhere{34.5, -118.5};

// Start-up against a loopback backend, with the device source pointed at a port where no gpsd
// answers.
class LocationStartupTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        setenv(CLLocationManager::gpsdHostVariable.c_str(), "127.0.0.1", 1);
        setenv(CLLocationManager::gpsdPortVariable.c_str(), nothingListens.port().c_str(), 1);
        scriptSessionLogin();
        scriptConfiguration(LoopbackReply::json("{}"));
        defaults_ = std::filesystem::temp_directory_path() /
                    ("zelvano-location-startup-" + std::to_string(::getpid()) + ".json");
        UserDefaults::standard().setStorageFile(defaults_.string());
    }

    void TearDown() override {
        pumpMainLoopUntil([] { return ZVConfiguration::cachedResponse() != nullptr; }, 5.0);
        BackendTest::TearDown();
        unsetenv(CLLocationManager::gpsdHostVariable.c_str());
        unsetenv(CLLocationManager::gpsdPortVariable.c_str());
        UserDefaults::standard().setStorageFile(UserDefaults::defaultStorageFile());
        std::filesystem::remove(defaults_);
    }

    static std::shared_ptr<ZVSimulatedLocationManager> simulatedSource() {
        return std::dynamic_pointer_cast<ZVSimulatedLocationManager>(ZelvanoKit::locationManager());
    }

    RefusingPort nothingListens;
    std::filesystem::path defaults_;
};

TEST_F(LocationStartupTest, ASecondStartUpStopsTheCarItReplaces) {
    ScopedManualClock clock;
    int ticksOfTheOldCar = 0;
    std::shared_ptr<ZVSimulatedLocationManager> old;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        ZVLocationManagerDidUpdateLocationsNotification, nullptr,
        [&](const Notification& notification) {
            ticksOfTheOldCar += notification.object.get() == old.get() ? 1 : 0;
        });

    ZelvanoKit::initialize(std::nullopt, kHome);
    old = simulatedSource();
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->isRunning());
    EXPECT_EQ(ZelvanoKit::simulatedCoordinate(), kHome);

    ZelvanoKit::initialize(std::nullopt, kElsewhere);
    EXPECT_FALSE(old->isRunning());
    ASSERT_TRUE(simulatedSource());
    EXPECT_NE(simulatedSource(), old);
    EXPECT_TRUE(simulatedSource()->isRunning());
    EXPECT_EQ(ZelvanoKit::simulatedCoordinate(), kElsewhere);
    clock.advance(1.0);
    EXPECT_EQ(ticksOfTheOldCar, 0);
    EXPECT_EQ(ZelvanoKit::currentLocation()->coordinate(), kElsewhere);
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LocationStartupTest, TheSimulatedCoordinateSwapsTheSourceAndTellsTheHost) {
    int changes = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        ZelvanoKitSimulatedCoordinateDidChangeNotification, classObject<ZelvanoKit>().get(),
        [&](const Notification&) { ++changes; });
    EXPECT_FALSE(ZelvanoKit::simulatedCoordinate()) << "before start-up";
    EXPECT_EQ(ZelvanoKit::currentLocation(), nullptr) << "before start-up";

    ZelvanoKit::initialize(std::nullopt);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZVRealLocationManager>(ZelvanoKit::locationManager()));
    EXPECT_FALSE(ZelvanoKit::simulatedCoordinate());
    EXPECT_EQ(changes, 0);

    ZelvanoKit::setSimulatedCoordinate(kHome);
    const auto car = simulatedSource();
    ASSERT_TRUE(car);
    EXPECT_TRUE(car->isRunning());
    EXPECT_EQ(ZelvanoKit::simulatedCoordinate(), kHome);
    EXPECT_EQ(ZelvanoKit::currentLocation()->coordinate(), kHome) << "before the first tick";
    EXPECT_EQ(changes, 1);

    ZelvanoKit::setSimulatedCoordinate(std::nullopt);
    EXPECT_FALSE(car->isRunning());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVRealLocationManager>(ZelvanoKit::locationManager()));
    EXPECT_FALSE(ZelvanoKit::simulatedCoordinate());
    EXPECT_EQ(changes, 2);
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LocationStartupTest, SimulatedSpeedsReachTheLiveCarAndTheNextOne) {
    ZelvanoKit::initialize(std::nullopt, kHome);
    ZelvanoKit::setSimulatedHighwaySpeed(20);
    EXPECT_EQ(simulatedSource()->highwaySpeed(), 20);
    EXPECT_EQ(simulatedSource()->citySpeed(), 13.4112);
    ZelvanoKit::setSimulatedCitySpeed(8);
    EXPECT_EQ(simulatedSource()->citySpeed(), 8);
    EXPECT_EQ(simulatedSource()->highwaySpeed(), 20);

    ZelvanoKit::setSimulatedCoordinate(std::nullopt);
    ZelvanoKit::setSimulatedCitySpeed(9);
    EXPECT_EQ(ZelvanoKit::simulatedCitySpeed(), 9);
    ZelvanoKit::setSimulatedCoordinate(kElsewhere);
    EXPECT_EQ(simulatedSource()->citySpeed(), 9);
    EXPECT_EQ(simulatedSource()->highwaySpeed(), 20);
}

}  // namespace

namespace {

TEST_F(LocationStartupTest, TheMapViewFollowsTheActiveSourceAndTheTrafficSwitch) {
    ZelvanoKit::setMapStyleServer("http://127.0.0.1:9");
    ZelvanoKit::setShowsTraffic(true);
    ZelvanoKit::initialize(std::nullopt, kHome);
    auto simulatorView = ZelvanoKit::createMapView();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZVDrivingSimulatorMapView>(simulatorView));
    ASSERT_TRUE(simulatorView->styleURL());
    EXPECT_EQ(simulatorView->styleURL()->absoluteString(),
              "http://127.0.0.1:9/map-style.json?traffic=1");

    ZelvanoKit::setShowsTraffic(false);
    ZelvanoKit::setSimulatedCoordinate(std::nullopt);
    auto styledView = ZelvanoKit::createMapView();
    ASSERT_TRUE(styledView);
    EXPECT_FALSE(std::dynamic_pointer_cast<ZVDrivingSimulatorMapView>(styledView));
    ASSERT_TRUE(styledView->styleURL());
    EXPECT_EQ(styledView->styleURL()->absoluteString(),
              "http://127.0.0.1:9/map-style.json?traffic=0");
}

}  // namespace
