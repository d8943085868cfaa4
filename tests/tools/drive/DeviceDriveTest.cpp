#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/GpsfakeProcess.h"
#include "tests/support/MainLoop.h"
#include "tests/tools/drive/DriveFixture.h"
#include "tests/tools/drive/NmeaTrack.h"

namespace {

// The vehicle's speed along the track, metres per second of the log's own time.
constexpr double kTrackSpeed = 10.0;
// Enough standing at the start for the device source to connect before the vehicle moves.
constexpr int kStandingFixes = 15;

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

std::string stopText(CLLocationCoordinate2D coordinate) {
    char text[80];
    std::snprintf(text, sizeof text, "%.15g,%.15g;", coordinate.latitude, coordinate.longitude);
    return text;
}

class DeviceDriveTest : public DriveTest {
protected:
    // The points of the route the sandbox gives for the drive, straight from the service.
    std::vector<CLLocationCoordinate2D> routePath(const DriveOptions& options) {
        httplib::Client client("127.0.0.1", sandbox().port());
        client.set_url_encode(false);
        const auto answer =
            client.Get("/v5/route?coords=" + stopText(options.from) + stopText(options.to) +
                           "&time=2024-03-08T12:00:00Z&requestType=DepartureTime",
                       {{"Authorization", services->accessToken().value_or("")}});
        std::vector<CLLocationCoordinate2D> path;
        if (!answer || answer->status != 200) {
            return path;
        }
        const auto route = nlohmann::json::parse(answer->body, nullptr, false);
        const auto segments =
            route.is_object() ? route.value("routeSegments", nlohmann::json()) : nlohmann::json();
        if (!segments.is_array() || segments.empty() || !segments[0].is_object()) {
            return path;
        }
        for (const auto& point : segments[0].value("points", nlohmann::json::array())) {
            path.push_back({point.value("lat", 0.0), point.value("lon", 0.0)});
        }
        return path;
    }

    // Once the first route is being followed, starts the track and points the device source at
    // it, so the replay cannot run ahead of the route.
    void feedTrackOnceFollowing(const std::string& logPath) {
        observation_ = NotificationCenter::defaultCenter().addObserver(
            ZVRouteTelemetryInitializedNotification, nullptr, [this, logPath](const Notification&) {
                RunLoop::main().post([this, logPath] {
                    if (feed) {
                        return;
                    }
                    feed = std::make_unique<GpsfakeProcess>(logPath);
                    auto device = std::dynamic_pointer_cast<ZVRealLocationManager>(
                        ZelvanoKit::locationManager());
                    if (feed->isReady() && device) {
                        device->platformManager().setGpsdPort(feed->port());
                        device->stop();
                        device->start();
                    }
                });
            });
    }

    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(observation_);
        feed.reset();
        DriveTest::TearDown();
    }

    std::unique_ptr<GpsfakeProcess> feed;

private:
    NotificationCenter::Token observation_ = 0;
};

// Each record of a tracking batch that the sandbox accepted.
std::vector<nlohmann::json> acceptedRecords(const std::vector<SandboxRequest>& requests,
                                            const std::string& list) {
    std::vector<nlohmann::json> records;
    for (const auto& request : requests) {
        EXPECT_EQ(request.status, 200) << request.body;
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        for (const auto& record : body.value(list, nlohmann::json::array())) {
            records.push_back(record);
        }
    }
    return records;
}

TEST_F(DeviceDriveTest, GpsdTrackAlongTheRouteConcludesAndItsRecordsReachTheTrackingService) {
    auto options = quickOptions();
    options.followDevice = true;
    startServices(options);
    const auto path = routePath(options);
    ASSERT_GE(path.size(), 10u);
    const auto logPath = scratch / "track.nmea";
    // Dated now: a fix that gpsd reports before it has read a time is stamped with the clock, and
    // the records are spaced by the fixes' own times.
    std::ofstream(logPath)
        << NmeaTrack::along(path, kTrackSpeed, kStandingFixes).text(std::time(nullptr));

    // Nothing answers until the track starts, so no other gpsd on the machine takes part.
    RefusingPort idle;
    ScopedEnvironment host(CLLocationManager::gpsdHostVariable, "127.0.0.1");
    ScopedEnvironment port(CLLocationManager::gpsdPortVariable, idle.port());
    feedTrackOnceFollowing(logPath.string());
    const auto outcome = drive(options);
    ASSERT_TRUE(feed && feed->isReady()) << "gpsfake did not start";
    ASSERT_EQ(outcome, DriveOutcome::concluded)
        << ::testing::PrintToString(texts(DriveEventKind::failure));
    ASSERT_EQ(session->installedRoutes().size(), 1u);
    const auto& route = *session->installedRoutes().front();
    EXPECT_THAT(session->spokenPrompts(), ::testing::Not(::testing::IsEmpty()));

    // The end of the collection sends what is pending; both batches then arrive.
    ASSERT_TRUE(pumpMainLoopUntil([this] {
        return !sandbox().requestsTo("/pointUpdates").empty() &&
               !sandbox().requestsTo("/routeUpdates").empty();
    }));
    const auto points = acceptedRecords(sandbox().requestsTo("/pointUpdates"), "pointUpdates");
    const auto fixes = acceptedRecords(sandbox().requestsTo("/routeUpdates"), "routeUpdates");
    ASSERT_FALSE(points.empty());
    std::int64_t previous = -1;
    for (const auto& record : points) {
        EXPECT_EQ(record.value("routeId", ""), route.id());
        // The points left behind, in driving order, from the first.
        const auto index = record.value("pointIdx", std::int64_t{-1});
        EXPECT_GT(index, previous);
        EXPECT_LT(index, static_cast<std::int64_t>(route.points().size()) - 1);
        previous = index;
    }
    EXPECT_EQ(points.front().value("pointIdx", -1), 0);
    // Fixes more than 5 s apart in the track's own time, which spans more than a minute.
    ASSERT_GE(fixes.size(), 3u);
    for (const auto& record : fixes) {
        EXPECT_EQ(record.value("routeId", ""), route.id());
    }
}

}  // namespace
