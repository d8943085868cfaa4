#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "core/ZVFileCache.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/MainLoop.h"
#include "tests/tools/drive/DriveFixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

std::vector<std::string> promptsOf(const ZVRoute& route) {
    std::vector<std::string> prompts;
    for (const auto& point : route.points()) {
        for (const auto& prompt : point->say().value_or(std::vector<std::string>{})) {
            prompts.push_back(prompt);
        }
    }
    return prompts;
}

std::size_t turnsOf(const ZVRoute& route) {
    return std::count_if(route.points().begin(), route.points().end(), [](const auto& point) {
        const auto& turn = point->turn();
        return turn && (turn->direction() == ZVTurn::ZVTurnDirection::left ||
                        turn->direction() == ZVTurn::ZVTurnDirection::right);
    });
}

// The first stop of a multi-route request's "coords".
CLLocationCoordinate2D originOf(const SandboxRequest& request) {
    const auto coords = request.param("coords").value_or("");
    char* rest = nullptr;
    const double latitude = std::strtod(coords.c_str(), &rest);
    const double longitude = std::strtod(rest + 1, nullptr);
    return {latitude, longitude};
}

TEST_F(DriveTest, ConcludesSpeakingEveryPromptOnceFromTheCacheAndLogsEveryAnswer) {
    const auto options = quickOptions();
    startServices(options);
    ASSERT_EQ(drive(options), DriveOutcome::concluded)
        << ::testing::PrintToString(texts(DriveEventKind::failure));

    ASSERT_EQ(session->installedRoutes().size(), 1u);
    const auto& route = *session->installedRoutes().front();
    EXPECT_GE(turnsOf(route), 2u);
    const auto prompts = promptsOf(route);
    ASSERT_GE(prompts.size(), 5u);
    // Each point's prompts once, as the vehicle heads for it, the destination's included.
    EXPECT_THAT(session->spokenPrompts(), ElementsAreArray(prompts));

    // Fetched once each, before the drive set off, so every prompt played from the cache.
    std::map<std::string, int> fetches;
    for (const auto& request : sandbox().requestsTo("/v1/tts")) {
        ++fetches[request.param("text").value_or("")];
    }
    const auto voice = ZVVoiceSynthesis::shared()->currentVoice();
    for (const auto& prompt : prompts) {
        EXPECT_EQ(fetches[prompt], 1) << prompt;
        EXPECT_TRUE(ZVFileCache::shared()->get(ZVVoiceSynthesis::audioKey(prompt, voice)))
            << prompt;
    }
    EXPECT_EQ(fetches.size(), std::set<std::string>(prompts.begin(), prompts.end()).size());
    const auto speaker = ZVVoiceSynthesis::shared();
    EXPECT_EQ(speaker->speakingState(), ZVVoiceSynthesisSpeakingState::notSpeaking);
    EXPECT_TRUE(speaker->queue().empty());

    const auto statuses = texts(DriveEventKind::status);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "started");
    EXPECT_EQ(statuses.back(), "concluded");
    EXPECT_THAT(statuses, Not(Contains("rerouting")));
    EXPECT_THAT(texts(DriveEventKind::progress), Not(::testing::IsEmpty()));
    EXPECT_EQ(texts(DriveEventKind::arrival).size(), 1u);

    // The deployment's settings never reach the console.
    const auto& settings = sandbox().settings();
    std::vector<std::string> lines = {services->description()};
    for (const auto& event : events) {
        lines.push_back(event.text);
    }
    for (const auto& secret : {settings.applicationId, settings.secretKey, settings.login,
                               settings.password, *settings.accessToken, settings.mapAccessToken}) {
        EXPECT_THAT(lines, Not(Contains(::testing::HasSubstr(secret)))) << secret;
    }

    // One record per answer to a request that went out, naming its address.
    ASSERT_TRUE(pumpMainLoopUntil(
        [this] { return logRecords().size() >= loggableAddresses().size(); }, 10.0));
    std::vector<std::string> logged;
    for (const auto& record : logRecords()) {
        logged.push_back(record.value("url", ""));
    }
    auto sent = loggableAddresses();
    std::sort(logged.begin(), logged.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(logged, sent);
    EXPECT_THAT(sent, Contains(::testing::HasSubstr("/v5/route?")));
}

TEST_F(DriveTest, WrongTurnLeadsToANewRouteFromTheVehicleAndStillConcludes) {
    const auto options = quickOptions();
    startServices(options);
    bool turnedWrong = false;
    std::optional<CLLocationCoordinate2D> leftRouteAt;
    auto& center = NotificationCenter::defaultCenter();
    const auto pointChanges = center.addObserver(
        ZVRouteTelemetryCurrentPointChangeNotification, nullptr,
        [&turnedWrong](const Notification& notification) {
            const auto* to =
                notification.userInfoValue<std::int64_t>(ZVRouteTelemetryUserInfoToPointIndex);
            auto vehicle = std::dynamic_pointer_cast<ZVSimulatedLocationManager>(
                ZelvanoKit::locationManager());
            if (!turnedWrong && to && *to >= 4 && vehicle) {
                vehicle->setMakeWrongTurn(true);
                turnedWrong = true;
            }
        });
    const auto rerouting = center.addObserver(
        ZVRouteTelemetryReroutingNotification, nullptr, [&leftRouteAt](const Notification&) {
            leftRouteAt = ZelvanoKit::currentLocation()->coordinate();
        });
    const auto outcome = drive(options);
    center.removeObserver(pointChanges);
    center.removeObserver(rerouting);

    ASSERT_EQ(outcome, DriveOutcome::concluded)
        << ::testing::PrintToString(texts(DriveEventKind::failure));
    EXPECT_EQ(session->rerouteCount(), 1u);
    EXPECT_EQ(texts(DriveEventKind::reroute).size(), 1u);
    ASSERT_EQ(session->installedRoutes().size(), 2u);
    EXPECT_NE(session->installedRoutes()[0]->id(), session->installedRoutes()[1]->id());
    const auto statuses = texts(DriveEventKind::status);
    const auto rerouted = std::find(statuses.begin(), statuses.end(), "rerouting");
    ASSERT_NE(rerouted, statuses.end());
    EXPECT_EQ(*(rerouted - 1), "off the route");
    EXPECT_NE(std::find(rerouted, statuses.end(), "started"), statuses.end());
    EXPECT_EQ(statuses.back(), "concluded");

    // The new route starts where the vehicle was when the telemetry gave up on the old one.
    const auto requests = sandbox().requestsTo("/v5/route");
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_TRUE(leftRouteAt);
    EXPECT_NEAR(originOf(requests[0]).latitude, options.from.latitude, 1e-9);
    EXPECT_NEAR(originOf(requests[1]).latitude, leftRouteAt->latitude, 1e-9);
    EXPECT_NEAR(originOf(requests[1]).longitude, leftRouteAt->longitude, 1e-9);
}

}  // namespace
