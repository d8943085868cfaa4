#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/corelocation/CLLocationManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/GpsfakeProcess.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/MainLoop.h"

namespace {

using Batch = std::vector<std::shared_ptr<CLLocation>>;

class RecordingDelegate : public CLLocationManagerDelegate {
public:
    using CLLocationManagerDelegate::locationManager;

    void locationManager(CLLocationManager& manager, const Batch& locations) override {
        record(manager);
        batches.push_back(locations);
    }
    void locationManager(CLLocationManager& manager, const NSError& error) override {
        record(manager);
        errors.push_back(error);
    }

    std::size_t fixCount() const {
        std::size_t count = 0;
        for (const auto& batch : batches) {
            count += batch.size();
        }
        return count;
    }
    Batch allFixes() const {
        Batch fixes;
        for (const auto& batch : batches) {
            fixes.insert(fixes.end(), batch.begin(), batch.end());
        }
        return fixes;
    }

    std::vector<Batch> batches;
    std::vector<NSError> errors;
    bool everyCallOnTheMainThread = true;
    const CLLocationManager* lastManager = nullptr;

private:
    void record(CLLocationManager& manager) {
        everyCallOnTheMainThread = everyCallOnTheMainThread && RunLoop::isMainThread();
        lastManager = &manager;
    }
};

// Sets (or clears) an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        apply(value);
    }
    ~ScopedEnvironment() { apply(old_); }

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> old_;
};

std::shared_ptr<CLLocationManager> managerFor(const std::string& port,
                                              const std::shared_ptr<RecordingDelegate>& delegate) {
    auto manager = std::make_shared<CLLocationManager>();
    manager->setGpsdHost("127.0.0.1");
    manager->setGpsdPort(port);
    manager->setDelegate(delegate);
    return manager;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CLLocationManagerTest, SettingsWithoutMeaningOnLinuxAreStoredAndReadBack) {
    CLLocationManager manager;
    EXPECT_EQ(manager.desiredAccuracy(), kCLLocationAccuracyBest);
    EXPECT_EQ(manager.distanceFilter(), kCLDistanceFilterNone);
    EXPECT_EQ(manager.activityType(), CLActivityType::other);
    EXPECT_TRUE(manager.pausesLocationUpdatesAutomatically());
    EXPECT_FALSE(manager.allowsBackgroundLocationUpdates());
    EXPECT_FALSE(manager.showsBackgroundLocationIndicator());

    manager.setDesiredAccuracy(kCLLocationAccuracyBestForNavigation);
    manager.setDistanceFilter(25);
    manager.setActivityType(CLActivityType::automotiveNavigation);
    manager.setPausesLocationUpdatesAutomatically(false);
    manager.setAllowsBackgroundLocationUpdates(true);
    manager.setShowsBackgroundLocationIndicator(true);
    manager.startMonitoringVisits();
    manager.stopMonitoringVisits();
    EXPECT_EQ(manager.desiredAccuracy(), kCLLocationAccuracyBestForNavigation);
    EXPECT_EQ(manager.distanceFilter(), 25);
    EXPECT_EQ(manager.activityType(), CLActivityType::automotiveNavigation);
    EXPECT_FALSE(manager.pausesLocationUpdatesAutomatically());
    EXPECT_TRUE(manager.allowsBackgroundLocationUpdates());
    EXPECT_TRUE(manager.showsBackgroundLocationIndicator());
}

TEST(CLLocationManagerTest, GpsdAddressIsTheSettingElseTheEnvironmentElseTheDefault) {
    const struct {
        const char* name;
        std::optional<std::string> environment;
        std::optional<std::string> setting;
        std::string expected;
    } hostCases[] = {
        {"default", std::nullopt, std::nullopt, "localhost"},
        {"environment", "gps.example", std::nullopt, "gps.example"},
        {"empty environment", "", std::nullopt, "localhost"},
        {"setting wins", "gps.example", "10.0.0.7", "10.0.0.7"},
    };
    for (const auto& hostCase : hostCases) {
        SCOPED_TRACE(hostCase.name);
        ScopedEnvironment host(CLLocationManager::gpsdHostVariable, hostCase.environment);
        ScopedEnvironment port(CLLocationManager::gpsdPortVariable,
                               hostCase.environment ? "3001" : std::optional<std::string>());
        CLLocationManager manager;
        manager.setGpsdHost(hostCase.setting);
        EXPECT_EQ(manager.gpsdHost(), hostCase.expected);
        EXPECT_EQ(manager.gpsdPort(), hostCase.environment ? "3001" : "2947");
        manager.setGpsdPort("4000");
        EXPECT_EQ(manager.gpsdPort(), "4000");
    }
}

TEST(CLLocationManagerTest, CreatingAManagerConnectsToNothing) {
    int listeningPort = 0;
    const int listener = openLoopbackSocket(listeningPort, 4);
    ASSERT_GE(listener, 0) << "cannot listen on 127.0.0.1";
    ScopedEnvironment port(CLLocationManager::gpsdPortVariable, std::to_string(listeningPort));
    ScopedEnvironment host(CLLocationManager::gpsdHostVariable, "127.0.0.1");

    auto delegate = std::make_shared<RecordingDelegate>();
    {
        auto manager = std::make_shared<CLLocationManager>();
        manager->setDelegate(delegate);
        EXPECT_FALSE(manager->isUpdatingLocation());
        EXPECT_EQ(manager->location(), nullptr);
        drainMainLoop();
    }
    pollfd pending{listener, POLLIN, 0};
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "a connection reached gpsd's port";
    EXPECT_TRUE(delegate->batches.empty());
    EXPECT_TRUE(delegate->errors.empty());
    close(listener);
}

// The missing-daemon tests stand on this: a port of its own that refuses, not port 0.
TEST(RefusingPortTest, HoldsARealPortThatRefusesConnections) {
    RefusingPort nothingListens;
    const int port = std::stoi(nothingListens.port());
    ASSERT_GT(port, 0);
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(errno, ECONNREFUSED);
    close(client);
}

TEST(CLLocationManagerTest, AMissingDaemonIsAConsoleLineAndAnErrorThenStartRetries) {
    RefusingPort nothingListens;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto manager = managerFor(nothingListens.port(), delegate);

    testing::internal::CaptureStderr();
    manager->startUpdatingLocation();
    const bool failed = pumpMainLoopUntil([&] { return delegate->errors.size() == 1; });
    manager->startUpdatingLocation();
    const bool failedAgain = pumpMainLoopUntil([&] { return delegate->errors.size() == 2; });
    const std::string console = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(failed);
    ASSERT_TRUE(failedAgain);
    EXPECT_EQ(countOf(console,
                      "CLLocationManager: cannot reach gpsd at 127.0.0.1:" + nothingListens.port()),
              2u)
        << console;
    EXPECT_EQ(countOf(console, "\n"), 2u) << console;
    for (const auto& error : delegate->errors) {
        EXPECT_EQ(error.domain(), kCLErrorDomain);
        EXPECT_EQ(error.code(), kCLErrorLocationUnknown);
        EXPECT_NE(error.localizedDescription().find("cannot reach gpsd"), std::string::npos);
    }
    EXPECT_TRUE(delegate->everyCallOnTheMainThread);
    EXPECT_EQ(delegate->lastManager, manager.get());
    EXPECT_FALSE(manager->isUpdatingLocation());
    EXPECT_TRUE(delegate->batches.empty());
    EXPECT_EQ(manager->location(), nullptr);
}

std::string fixturePath(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
}

// The fixture's five positions, as gpsd reports them.
constexpr double kFixtureLatitude = 34.052235;
const std::vector<double> kFixtureLongitudes = {-118.243683333, -118.243575, -118.243466667,
                                                -118.243358333, -118.24325};
constexpr double kFixtureStart = 1488974400;  // 2017-03-08T12:00:00Z

bool isFixturePosition(const CLLocation& location) {
    return std::abs(location.coordinate().latitude - kFixtureLatitude) < 1e-7 &&
           std::any_of(kFixtureLongitudes.begin(), kFixtureLongitudes.end(), [&](double longitude) {
               return std::abs(location.coordinate().longitude - longitude) < 1e-7;
           });
}

class CLLocationManagerGpsfakeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        gpsfake_ = std::make_unique<GpsfakeProcess>(fixturePath("eastbound.nmea"));
    }
    static void TearDownTestSuite() { gpsfake_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(gpsfake_->isReady()) << "gpsfake (gpsd-clients) did not start a gpsd";
    }

    // Starts a manager on the shared gpsfake; false when it has not delivered this many fixes.
    bool startStreaming(CLLocationManager& manager, std::size_t fixes) {
        manager.startUpdatingLocation();
        return pumpMainLoopUntil([&] { return delegate_->fixCount() >= fixes; }, 30);
    }

    std::shared_ptr<CLLocationManager> newManager() {
        return managerFor(gpsfake_->port(), delegate_);
    }

    // Lets the reader queue more bursts for the main thread without running them.
    static void letFixesPileUp() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }

    static std::unique_ptr<GpsfakeProcess> gpsfake_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

std::unique_ptr<GpsfakeProcess> CLLocationManagerGpsfakeTest::gpsfake_;

TEST_F(CLLocationManagerGpsfakeTest, FixesFromTheLogReachTheDelegateOnTheMainThread) {
    auto manager = newManager();
    ASSERT_TRUE(startStreaming(*manager, 8)) << "too few fixes from gpsfake";
    manager->stopUpdatingLocation();

    EXPECT_TRUE(delegate_->everyCallOnTheMainThread);
    EXPECT_EQ(delegate_->lastManager, manager.get());
    EXPECT_TRUE(delegate_->errors.empty());
    for (const auto& batch : delegate_->batches) {
        EXPECT_FALSE(batch.empty());
    }
    // A GGA that gpsd reads before any RMC has no date, speed or course, and an RMC before any
    // GGA no HDOP: those fixes carry -1 and, without a date, the time they were read. The others
    // carry the log's values.
    const double knots = 19.40 * 1852.0 / 3600.0;
    std::size_t complete = 0;
    for (const auto& fix : delegate_->allFixes()) {
        SCOPED_TRACE(fix->description());
        EXPECT_TRUE(isFixturePosition(*fix));
        EXPECT_TRUE(fix->horizontalAccuracy() == -1 || fix->horizontalAccuracy() > 0);
        // The log has no GSA sentence, so gpsd knows no vertical error.
        EXPECT_EQ(fix->verticalAccuracy(), -1);
        EXPECT_TRUE(fix->altitude() == 0.0 || fix->altitude() == 89.5);
        EXPECT_TRUE(fix->speed() == -1 || std::abs(fix->speed() - knots) < 0.001);
        EXPECT_TRUE(fix->course() == -1 || fix->course() == 90.0);
        const double time = fix->timestamp().timeIntervalSince1970();
        if (fix->speed() != -1 && fix->course() != -1 && fix->horizontalAccuracy() > 0 &&
            fix->altitude() == 89.5 && time >= kFixtureStart && time <= kFixtureStart + 4 &&
            time == std::floor(time)) {
            ++complete;
        }
    }
    EXPECT_GE(complete, 5u);
    EXPECT_EQ(manager->location(), delegate_->batches.back().back());
}

TEST_F(CLLocationManagerGpsfakeTest, NothingIsDeliveredAfterStopAndAStartResumes) {
    auto manager = newManager();
    ASSERT_TRUE(startStreaming(*manager, 1)) << "no fixes from gpsfake";
    letFixesPileUp();
    manager->stopUpdatingLocation();
    EXPECT_FALSE(manager->isUpdatingLocation());
    const std::size_t deliveredBeforeStop = delegate_->fixCount();
    drainMainLoop();
    EXPECT_EQ(delegate_->fixCount(), deliveredBeforeStop);

    manager->startUpdatingLocation();
    EXPECT_TRUE(manager->isUpdatingLocation());
    EXPECT_TRUE(pumpMainLoopUntil([&] { return delegate_->fixCount() > deliveredBeforeStop; }, 30));
}

TEST_F(CLLocationManagerGpsfakeTest, ADestroyedManagerDeliversNothing) {
    auto manager = newManager();
    ASSERT_TRUE(startStreaming(*manager, 1)) << "no fixes from gpsfake";
    letFixesPileUp();
    manager.reset();
    const std::size_t delivered = delegate_->fixCount();
    drainMainLoop();
    EXPECT_EQ(delegate_->fixCount(), delivered);
}

TEST_F(CLLocationManagerGpsfakeTest, AReleasedDelegateIsNotCalledAndFixesStillArrive) {
    auto manager = newManager();
    ASSERT_TRUE(startStreaming(*manager, 1)) << "no fixes from gpsfake";
    const auto firstLocation = manager->location();
    delegate_.reset();
    EXPECT_TRUE(pumpMainLoopUntil([&] { return manager->location() != firstLocation; }, 30));
    EXPECT_TRUE(isFixturePosition(*manager->location()));
}

TEST_F(CLLocationManagerGpsfakeTest, TheDistanceFilterDropsFixesCloserThanItToTheLastOne) {
    // The log's fixes are 10 m apart, and gpsd repeats some of them.
    auto manager = newManager();
    manager->setDistanceFilter(15);
    ASSERT_TRUE(startStreaming(*manager, 4)) << "too few fixes from gpsfake";
    manager->stopUpdatingLocation();
    const Batch fixes = delegate_->allFixes();
    for (std::size_t index = 1; index < fixes.size(); ++index) {
        EXPECT_GE(fixes[index]->distanceFromLocation(*fixes[index - 1]), 15.0)
            << fixes[index - 1]->description() << " then " << fixes[index]->description();
    }
}

// Connecting runs through libgps's protocol lookup, which is not thread-safe: managers started
// together must still each connect and deliver (and, under ThreadSanitizer, race nowhere).
TEST_F(CLLocationManagerGpsfakeTest, ManagersStartedTogetherEachReceiveFixes) {
    constexpr int count = 4;
    std::vector<std::shared_ptr<RecordingDelegate>> delegates;
    std::vector<std::shared_ptr<CLLocationManager>> managers;
    for (int index = 0; index < count; ++index) {
        delegates.push_back(std::make_shared<RecordingDelegate>());
        managers.push_back(managerFor(gpsfake_->port(), delegates.back()));
    }
    for (auto& manager : managers) {
        manager->startUpdatingLocation();
    }
    EXPECT_TRUE(pumpMainLoopUntil(
        [&] {
            return std::all_of(delegates.begin(), delegates.end(),
                               [](const auto& delegate) { return delegate->fixCount() >= 2; });
        },
        30));
    for (int index = 0; index < count; ++index) {
        EXPECT_TRUE(delegates[index]->errors.empty()) << index;
        EXPECT_EQ(delegates[index]->lastManager, managers[index].get()) << index;
        for (const auto& fix : delegates[index]->allFixes()) {
            EXPECT_TRUE(isFixturePosition(*fix)) << index;
        }
    }
}

TEST(CLLocationManagerStreamEndTest, ADaemonThatGoesAwayIsAConsoleLineAndAnError) {
    auto gpsfake = std::make_unique<GpsfakeProcess>(fixturePath("eastbound.nmea"));
    ASSERT_TRUE(gpsfake->isReady());
    auto delegate = std::make_shared<RecordingDelegate>();
    auto manager = managerFor(gpsfake->port(), delegate);
    manager->startUpdatingLocation();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return delegate->fixCount() >= 1; }, 30));

    testing::internal::CaptureStderr();
    gpsfake.reset();
    const bool failed = pumpMainLoopUntil([&] { return !delegate->errors.empty(); }, 30);
    const std::string console = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(failed);
    EXPECT_EQ(countOf(console, "closed the stream"), 1u) << console;
    EXPECT_EQ(delegate->errors.front().code(), kCLErrorLocationUnknown);
    EXPECT_FALSE(manager->isUpdatingLocation());
    EXPECT_TRUE(delegate->everyCallOnTheMainThread);
}

}  // namespace
