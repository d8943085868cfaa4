#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "guidance/ZVUpdate.h"
#include "guidance/ZVUpdateManager.h"
#include "platform/foundation/DateText.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/guidance/TelemetryFixtures.h"
#include "tests/guidance/TrackingGpsdStandIn.h"
#include "tests/guidance/TrackingServiceFixture.h"
#include "tests/support/MainLoop.h"

namespace {

const std::string kPointPath = "/pointUpdates";
const std::string kRoutePath = "/routeUpdates";
const std::string kSentinelPath = "/sentinel";
// Fix times count from here, in whole milliseconds, as gpsd reports them.
constexpr double kFirstFixTime = 1488981900.0;

class MuteSpeaker : public ZVRouteTelemetrySpeaker {
public:
    void preloadAudio(const ZVRoute&) override {}
    void say(const std::string&) override {}
};

// A request that the stand-in records after everything sent before it.
class SentinelRequest : public ZVBaseRequest {
public:
    explicit SentinelRequest(std::string root) : root_(std::move(root)) {}
    std::optional<URL> url() override { return URL::parse(root_ + kSentinelPath); }

private:
    std::string root_;
};

// Route points with routing-graph ids: node 1000 + index, edge 2000 + index.
std::shared_ptr<ZVRoute> routeWithGraphIds(int count) {
    std::vector<nlohmann::json> points;
    for (int index = 0; index < count; ++index) {
        auto point = routePoint(linePoint(index));
        point["node"] = 1000 + index;
        point["edge"] = 2000 + index;
        points.push_back(point);
    }
    return makeRoute(points);
}

// A fix on the equator, which a telemetry ignores: only the point changes a test posts move it.
CLLocation equatorFix(double secondsAfterFirst, double accuracy = 8) {
    return CLLocation({0.0, 10.0 + secondsAfterFirst / 1000}, 0, accuracy, -1, 90, 12,
                      Date(kFirstFixTime + secondsAfterFirst));
}

void postPointChange(const std::shared_ptr<ZVRouteTelemetry>& telemetry, std::int64_t from,
                     std::int64_t to) {
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryCurrentPointChangeNotification,
                                             telemetry,
                                             {{ZVRouteTelemetryUserInfoFromPointIndex, from},
                                              {ZVRouteTelemetryUserInfoToPointIndex, to}});
}

// A point change's userInfo with this value as the index left.
UserInfo leaving(std::any from) {
    return {{ZVRouteTelemetryUserInfoFromPointIndex, std::move(from)}};
}

std::vector<std::int64_t> pointIndices(const std::vector<nlohmann::json>& records) {
    std::vector<std::int64_t> indices;
    for (const auto& record : records) {
        indices.push_back(record.value("pointIdx", std::int64_t{-1}));
    }
    return indices;
}

// The device source on a gpsd stand-in is the facade's active source; a fresh manager listens.
class UpdateManagerTest : public TrackingServiceTest {
protected:
    void SetUp() override {
        TrackingServiceTest::SetUp();
        loadConfigurationWithUpdateRoot();
        server.respond("POST", kSentinelPath, LoopbackReply::text("ok"));
        ZVRouteTelemetry::setSpeaker(std::make_shared<MuteSpeaker>());
        manager = ZVUpdateManager::make();
        deviceSource = ZVRealLocationManager::create();
        deviceSource->platformManager().setGpsdHost("127.0.0.1");
        deviceSource->platformManager().setGpsdPort(gpsd.port());
        ZelvanoKit::setLocationManager(deviceSource);
        deviceSource->start();
    }

    void TearDown() override {
        manager.reset();
        ZelvanoKit::setLocationManager(nullptr);
        deviceSource.reset();
        ZVRouteTelemetry::setSpeaker(nullptr);
        TrackingServiceTest::TearDown();
    }

    // Sends the fix through gpsd and waits until the device source has posted it.
    void deliver(const CLLocation& fix) {
        const auto before = deviceSource->location();
        ASSERT_TRUE(gpsd.report(fix));
        ASSERT_TRUE(pumpMainLoopUntil([&] { return deviceSource->location() != before; }));
    }

    // Every record of the batches that reached the path, once at least this many batches have
    // and anything sent earlier has arrived.
    std::vector<nlohmann::json> recordsSentTo(const std::string& path, std::size_t batches) {
        bodiesTo(path, batches);
        settle();
        std::vector<nlohmann::json> records;
        const std::string listName = path.substr(1);
        for (const auto& body : bodiesTo(path, 0)) {
            for (const auto& record : body[listName]) {
                records.push_back(record);
            }
        }
        return records;
    }

    // The number of batches that reached the path, after anything sent earlier has arrived
    // (the session may deliver requests out of order, so a sentinel alone proves no count).
    std::size_t batchesSentTo(const std::string& path) {
        settle();
        return requestCountTo(path);
    }

    void settle() {
        const auto sentinels = requestCountTo(kSentinelPath);
        ZVUpdate::post(std::make_shared<SentinelRequest>(server.baseURL()), nullptr);
        EXPECT_TRUE(pumpMainLoopUntil([&] { return requestCountTo(kSentinelPath) > sentinels; }));
    }

    TrackingGpsdStandIn gpsd;
    std::shared_ptr<ZVUpdateManager> manager;
    std::shared_ptr<ZVRealLocationManager> deviceSource;
};

TEST_F(UpdateManagerTest, TheTwentiethPointRecordSendsBothBatchesAndTheNextStartsANewOne) {
    deliver(equatorFix(0, 8));
    const auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(30));
    deliver(equatorFix(10, 3));
    deliver(equatorFix(20, 3));

    for (std::int64_t from = 0; from < 19; ++from) {
        postPointChange(telemetry, from, from + 1);
    }
    EXPECT_EQ(batchesSentTo(kPointPath), 0u);
    EXPECT_EQ(batchesSentTo(kRoutePath), 0u);

    postPointChange(telemetry, 19, 20);
    const auto points = recordsSentTo(kPointPath, 1);
    ASSERT_EQ(batchesSentTo(kPointPath), 1u);
    ASSERT_EQ(points.size(), 20u);
    for (std::size_t index = 0; index < points.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(points[index]["routeId"], telemetry->route()->id());
        EXPECT_EQ(points[index]["pointIdx"], index);
        EXPECT_EQ(points[index]["nodeId"], 1000 + index);
        EXPECT_EQ(points[index]["edgeId"], 2000 + index);
        EXPECT_EQ(points[index]["accuracy"], 3.0) << "the active source's latest fix";
    }
    const auto routes = recordsSentTo(kRoutePath, 1);
    ASSERT_EQ(batchesSentTo(kRoutePath), 1u);
    ASSERT_EQ(routes.size(), 2u) << "the fix before the telemetry was not collected";
    EXPECT_EQ(routes[0]["gpsTimestamp"], "2017-03-08T14:05:10.000Z");
    EXPECT_EQ(routes[1]["gpsTimestamp"], "2017-03-08T14:05:20.000Z");

    postPointChange(telemetry, 20, 21);
    EXPECT_EQ(batchesSentTo(kPointPath), 1u);
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryConcludedNotification, telemetry);
    const auto bodies = bodiesTo(kPointPath, 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(pointIndices(bodies[1]["pointUpdates"]), std::vector<std::int64_t>{20})
        << "the next record started a new batch";
}

TEST_F(UpdateManagerTest, TheFortiethRouteRecordSendsBothBatches) {
    deliver(equatorFix(0));
    const auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(5));
    postPointChange(telemetry, 2, 3);
    for (int fix = 1; fix < 40; ++fix) {
        deliver(equatorFix(6.0 * fix));
    }
    EXPECT_EQ(batchesSentTo(kRoutePath), 0u);

    deliver(equatorFix(6.0 * 40));
    EXPECT_EQ(recordsSentTo(kRoutePath, 1).size(), 40u);
    EXPECT_EQ(pointIndices(recordsSentTo(kPointPath, 1)), std::vector<std::int64_t>{2});

    deliver(equatorFix(6.0 * 41));
    EXPECT_EQ(batchesSentTo(kRoutePath), 1u);
}

TEST_F(UpdateManagerTest, RouteRecordsAreSpacedMoreThanFiveSecondsApartInFixTime) {
    const auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(5));
    const struct {
        double time;
        bool recorded;
    } fixes[] = {
        {0.0, true},      // the first fix after start-up: the prior time is the distant past
        {5.0, false},     // exactly 5 s after the last record
        {5.001, true},    // just over 5 s after it
        {3.0, false},     // older than the last record
        {10.001, false},  // exactly 5 s after the last record
        {10.002, true},   // just over
        {16.0, true},     // well over
    };
    std::vector<std::string> expected;
    for (const auto& fix : fixes) {
        deliver(equatorFix(fix.time));
        if (fix.recorded) {
            expected.push_back(formatISO8601WithMilliseconds(Date(kFirstFixTime + fix.time)));
        }
    }
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryCancelledNotification);

    const auto routes = recordsSentTo(kRoutePath, 1);
    std::vector<std::string> times;
    for (const auto& record : routes) {
        times.push_back(record.value("gpsTimestamp", ""));
    }
    EXPECT_EQ(times, expected);
    ASSERT_FALSE(routes.empty());
    const nlohmann::json first = {{"routeId", telemetry->route()->id()},
                                  {"speed", 12.0},
                                  {"lat", 0.0},
                                  {"lon", 10.0},
                                  {"course", 90.0},
                                  {"accuracy", 8.0},
                                  {"gpsTimestamp", "2017-03-08T14:05:00.000Z"}};
    EXPECT_EQ(routes.front(), first);
}

TEST_F(UpdateManagerTest, OnlyTheDeviceSourceIsRecordedTestedAtEveryNotification) {
    deliver(equatorFix(0));
    const auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(10));
    const std::shared_ptr<ZVLocationManager> otherSources[] = {
        std::make_shared<ZVSimulatedLocationManager>(linePoint(0), 10, 25),
        std::make_shared<ZVLocationManager>(),
        nullptr,
    };
    double time = 0;
    for (const auto& source : otherSources) {
        ZelvanoKit::setLocationManager(source);
        postPointChange(telemetry, 1, 2);
        deliver(equatorFix(time += 10));
    }
    ZelvanoKit::setLocationManager(deviceSource);
    postPointChange(telemetry, 3, 4);
    deliver(equatorFix(time += 10));
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryConcludedNotification, telemetry);

    EXPECT_EQ(pointIndices(recordsSentTo(kPointPath, 1)), std::vector<std::int64_t>{3});
    const auto routes = recordsSentTo(kRoutePath, 1);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes.front()["gpsTimestamp"], "2017-03-08T14:05:40.000Z");
}

TEST_F(UpdateManagerTest, PointChangesThatNameNoRecordablePointAreSkipped) {
    std::vector<nlohmann::json> points;
    for (int index = 0; index < 8; ++index) {
        points.push_back(routePoint(linePoint(index)));
        points.back()["node"] = 1000 + index;
        points.back()["edge"] = 2000 + index;
    }
    points[2].erase("node");
    points[3].erase("edge");
    points[4]["node"] = "1004";
    points[5]["edge"] = 2005.5;
    deliver(equatorFix(0));
    const auto notCollected = ZVRouteTelemetry::create(routeWithGraphIds(8));
    const auto collected = ZVRouteTelemetry::create(makeRoute(points));
    auto& center = NotificationCenter::defaultCenter();

    const struct {
        const char* name;
        std::shared_ptr<void> object;
        UserInfo userInfo;
    } skipped[] = {
        {"point without a node", collected, leaving(std::int64_t{2})},
        {"point without an edge", collected, leaving(std::int64_t{3})},
        {"node as text", collected, leaving(std::int64_t{4})},
        {"fractional edge", collected, leaving(std::int64_t{5})},
        {"index past the end", collected, leaving(std::int64_t{8})},
        {"negative index", collected, leaving(std::int64_t{-1})},
        {"no index", collected, {{ZVRouteTelemetryUserInfoToPointIndex, std::int64_t{1}}}},
        {"index of another type", collected, leaving(1)},
        {"a telemetry not collected", notCollected, leaving(std::int64_t{1})},
        {"not a telemetry", std::make_shared<int>(1), leaving(std::int64_t{1})},
        {"no object", nullptr, leaving(std::int64_t{1})},
    };
    for (const auto& change : skipped) {
        center.post(ZVRouteTelemetryCurrentPointChangeNotification, change.object, change.userInfo);
    }
    postPointChange(collected, 6, 7);
    postPointChange(collected, 7, 1);  // back to a lower index: the record names the point left
    center.post(ZVRouteTelemetryReroutedNotification);

    const auto records = recordsSentTo(kPointPath, 1);
    EXPECT_EQ(pointIndices(records), (std::vector<std::int64_t>{6, 7}));
    for (const auto& record : records) {
        EXPECT_EQ(record["routeId"], collected->route()->id());
    }
}

TEST_F(UpdateManagerTest, APointChangeBeforeTheDeviceSourceHasAFixIsSkipped) {
    const auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(5));
    postPointChange(telemetry, 1, 2);
    deliver(equatorFix(0));
    postPointChange(telemetry, 2, 3);
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryConcludedNotification);

    EXPECT_EQ(pointIndices(recordsSentTo(kPointPath, 1)), std::vector<std::int64_t>{2});
}

TEST_F(UpdateManagerTest, EveryEndOfACollectionSendsWhatIsPendingAndStopsRecording) {
    deliver(equatorFix(0));
    auto& center = NotificationCenter::defaultCenter();
    using Ending = std::function<void(std::shared_ptr<ZVRouteTelemetry>&)>;
    const struct {
        const char* name;
        Ending end;
    } endings[] = {
        {"rerouted", [&](auto& t) { center.post(ZVRouteTelemetryReroutedNotification, t); }},
        {"cancelled", [&](auto& t) { center.post(ZVRouteTelemetryCancelledNotification, t); }},
        {"concluded", [&](auto& t) { center.post(ZVRouteTelemetryConcludedNotification, t); }},
        {"stopped by another sender",
         [&](auto&) { center.post(ZVRouteTelemetryCancelledNotification); }},
        {"telemetry released", [](auto& t) { t.reset(); }},
    };
    double time = 0;
    std::size_t ended = 0;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(5));
        const std::string routeId = telemetry->route()->id();
        postPointChange(telemetry, 0, 1);
        postPointChange(telemetry, 1, 2);
        deliver(equatorFix(time += 10));
        ending.end(telemetry);
        ++ended;

        const auto points = recordsSentTo(kPointPath, ended);
        const auto routes = recordsSentTo(kRoutePath, ended);
        ASSERT_EQ(points.size(), 2 * ended);
        ASSERT_EQ(routes.size(), ended);
        EXPECT_EQ(points.back()["routeId"], routeId);
        EXPECT_EQ(routes.back()["routeId"], routeId);

        // Nothing is recorded after the end: a purge finds nothing pending.
        if (telemetry) {
            postPointChange(telemetry, 2, 3);
        }
        deliver(equatorFix(time += 10));
        manager->purge();
        EXPECT_EQ(batchesSentTo(kPointPath), ended);
        EXPECT_EQ(batchesSentTo(kRoutePath), ended);
    }
}

TEST_F(UpdateManagerTest, ALaterTelemetryTakesOverAndOnlyItsReleaseEndsTheCollection) {
    deliver(equatorFix(0));
    auto first = ZVRouteTelemetry::create(routeWithGraphIds(5));
    postPointChange(first, 1, 2);
    auto second = ZVRouteTelemetry::create(routeWithGraphIds(5));
    postPointChange(first, 2, 3);  // the first is no longer collected
    postPointChange(second, 3, 4);
    first.reset();
    EXPECT_EQ(batchesSentTo(kPointPath), 0u) << "the first's release ends nothing";

    postPointChange(second, 0, 1);
    second.reset();
    const auto records = recordsSentTo(kPointPath, 1);
    ASSERT_EQ(batchesSentTo(kPointPath), 1u);
    EXPECT_EQ(pointIndices(records), (std::vector<std::int64_t>{1, 3, 0}))
        << "one record per change, however often collection began";
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NE(records[0]["routeId"], records[1]["routeId"]) << "records keep their route";
    EXPECT_EQ(records[1]["routeId"], records[2]["routeId"]);
}

TEST_F(UpdateManagerTest, AFailedBatchIsDroppedNotRetried) {
    server.respond("POST", kPointPath, LoopbackReply::text("unavailable", 503));
    deliver(equatorFix(0));
    const auto telemetry = ZVRouteTelemetry::create(routeWithGraphIds(30));
    for (std::int64_t from = 0; from < 20; ++from) {
        postPointChange(telemetry, from, from + 1);
    }
    EXPECT_EQ(recordsSentTo(kPointPath, 1).size(), 20u);
    // Once the failed answer has been handled (and logged), nothing is sent again.
    EXPECT_EQ(logRecordsFor(kPointPath, 1).size(), 1u);
    drainMainLoop();
    EXPECT_EQ(batchesSentTo(kPointPath), 1u);

    postPointChange(telemetry, 25, 26);
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryConcludedNotification, telemetry);
    const auto bodies = bodiesTo(kPointPath, 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(pointIndices(bodies[1]["pointUpdates"]), std::vector<std::int64_t>{25});
}

TEST_F(UpdateManagerTest, ADriveToArrivalRecordsEachPointLeftAndSendsThemAtTheEnd) {
    const auto route = routeWithGraphIds(6);
    std::vector<std::int64_t> pointsLeft;
    const auto observation = NotificationCenter::defaultCenter().addObserver(
        ZVRouteTelemetryCurrentPointChangeNotification, nullptr, [&](const Notification& change) {
            pointsLeft.push_back(
                *change.userInfoValue<std::int64_t>(ZVRouteTelemetryUserInfoFromPointIndex));
        });
    const auto telemetry = ZVRouteTelemetry::create(route);
    for (int segment = 1; segment <= 5; ++segment) {
        deliver(CLLocation(midpoint(linePoint(segment - 1), linePoint(segment)), 0, 4.0 + segment,
                           -1, 0, 10, Date(kFirstFixTime + 10.0 * segment)));
    }
    NotificationCenter::defaultCenter().removeObserver(observation);
    ASSERT_EQ(telemetry->status(), ZVRouteTelemetryStatus::concluded);

    const auto points = recordsSentTo(kPointPath, 1);
    EXPECT_EQ(pointIndices(points), pointsLeft);
    EXPECT_EQ(pointIndices(points), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    for (std::size_t index = 0; index < points.size(); ++index) {
        EXPECT_EQ(points[index]["accuracy"], 5.0 + index) << "the fix that moved the point";
    }
    EXPECT_EQ(recordsSentTo(kRoutePath, 1).size(), 5u);
}

}  // namespace
