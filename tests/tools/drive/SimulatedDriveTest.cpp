#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "core/ZVFileCache.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/UIScreen.h"
#include "tests/support/MainLoop.h"
#include "tests/tools/drive/DriveFixture.h"
#include "tools/drive/DriveHost.h"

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
    watchTheScreen();
    ASSERT_EQ(drive(options), DriveOutcome::concluded)
        << ::testing::PrintToString(texts(DriveEventKind::failure));
    // The arrived panel was up when the drive concluded, and nothing of the screen is left.
    EXPECT_TRUE(arrivedPanelWasUp);
    EXPECT_FALSE(ZelvanoKit::currentRouteTelemetry());
    ASSERT_FALSE(screenParts.empty());
    for (std::size_t index = 0; index < screenParts.size(); ++index) {
        EXPECT_TRUE(screenParts[index].expired()) << "part " << index;
    }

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
    std::set<std::string> spokenTexts(prompts.begin(), prompts.end());
    for (const auto* speech : {&DriveSession::proceedToRouteSpeech,
                               &DriveSession::commencementSpeech, &DriveSession::arrivalSpeech}) {
        EXPECT_EQ(fetches[*speech], 1) << *speech;
        spokenTexts.insert(*speech);
    }
    EXPECT_EQ(fetches.size(), spokenTexts.size());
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
    // The driver presses the screen's make-wrong-turn aid once the drive is under way.
    const auto pointChanges = center.addObserver(
        ZVRouteTelemetryCurrentPointChangeNotification, nullptr,
        [this, &turnedWrong](const Notification& notification) {
            const auto* to =
                notification.userInfoValue<std::int64_t>(ZVRouteTelemetryUserInfoToPointIndex);
            if (!turnedWrong && to && *to >= 4) {
                turnedWrong = true;
                RunLoop::main().post([this] { EXPECT_TRUE(tapWrongTurnAid()); });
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

    // The host's check of the trip, the screen's first request, and its reroute, which starts
    // where the vehicle was when the telemetry gave up on the old route.
    const auto requests = sandbox().requestsTo("/v5/route");
    ASSERT_EQ(requests.size(), 3u);
    ASSERT_TRUE(leftRouteAt);
    EXPECT_NEAR(originOf(requests[0]).latitude, options.from.latitude, 1e-9);
    EXPECT_NEAR(originOf(requests[1]).latitude, options.from.latitude, 1e-9);
    EXPECT_NEAR(originOf(requests[2]).latitude, leftRouteAt->latitude, 1e-9);
    EXPECT_NEAR(originOf(requests[2]).longitude, leftRouteAt->longitude, 1e-9);
}

struct CancelChoice {
    const char* what;
    std::size_t button;
    DriveOutcome outcome;
};

void PrintTo(const CancelChoice& choice, std::ostream* stream) {
    *stream << choice.what;
}

class CancelPanelDriveTest : public DriveTest,
                             public ::testing::WithParamInterface<CancelChoice> {};

// The driver taps the progress bar once the drive has started, and then resumes or stops.
TEST_P(CancelPanelDriveTest, PausesTheVehicleUntilTheDriverResumesOrStops) {
    const auto& choice = GetParam();
    const auto options = quickOptions();
    startServices(options);
    watchTheScreen();
    bool tapped = false;
    bool pausedWhileUp = false;
    bool runningAfterwards = false;
    auto& center = NotificationCenter::defaultCenter();
    const auto started = center.addObserver(
        ZVRouteTelemetryStartedNotification, nullptr, [&, this](const Notification&) {
            if (tapped) {
                return;
            }
            tapped = true;
            RunLoop::main().post([&, this] {
                EXPECT_TRUE(session->host()->tap(*session->host()->screen()->routeProgress()));
                pausedWhileUp = !simulatedVehicle()->isRunning();
                EXPECT_TRUE(tapCancelPanelButton(choice.button));
                runningAfterwards = simulatedVehicle()->isRunning();
            });
        });
    const auto outcome = drive(options);
    center.removeObserver(started);
    EXPECT_EQ(outcome, choice.outcome) << ::testing::PrintToString(texts(DriveEventKind::failure));
    EXPECT_TRUE(pausedWhileUp) << "no fixes while the panel is up";
    EXPECT_TRUE(runningAfterwards) << "the vehicle goes on after either choice";
    ASSERT_FALSE(screenParts.empty());
    for (std::size_t index = 0; index < screenParts.size(); ++index) {
        EXPECT_TRUE(screenParts[index].expired()) << "part " << index;
    }
    EXPECT_FALSE(ZelvanoKit::currentRouteTelemetry());
}

INSTANTIATE_TEST_SUITE_P(Drive, CancelPanelDriveTest,
                         ::testing::Values(CancelChoice{"Resume", 0, DriveOutcome::concluded},
                                           CancelChoice{"Stop", 1, DriveOutcome::endedByDriver}),
                         [](const auto& info) { return std::string(info.param.what); });

// A host that still holds its first screen while the second one drives: releasing the first
// leaves the second's telemetry in place, and the second drive concludes.
TEST_F(DriveTest, ASecondScreenRightAfterTheFirstKeepsItsOwnTelemetry) {
    const auto options = quickOptions();
    startServices(options);
    std::shared_ptr<ZVViewController> first;
    auto& center = NotificationCenter::defaultCenter();
    const auto concluded = center.addObserver(ZVRouteTelemetryConcludedNotification, nullptr,
                                              [&, this](const Notification&) {
                                                  if (!first) {
                                                      first = session->host()->screen();
                                                  }
                                              });
    ASSERT_EQ(drive(options), DriveOutcome::concluded);
    ASSERT_NE(first, nullptr);
    center.removeObserver(concluded);

    std::shared_ptr<ZVRouteTelemetry> secondTelemetry;
    const auto installed =
        center.addObserver(ZVRouteTelemetryStartedNotification, nullptr, [&](const Notification&) {
            if (first) {
                secondTelemetry = ZelvanoKit::currentRouteTelemetry();
                first.reset();
            }
        });
    events.clear();
    EXPECT_EQ(drive(options), DriveOutcome::concluded)
        << ::testing::PrintToString(texts(DriveEventKind::failure));
    center.removeObserver(installed);
    EXPECT_NE(secondTelemetry, nullptr);
    EXPECT_EQ(first, nullptr);
}

TEST_F(DriveTest, FramesShowTheDriveOnceASecondAndAtEveryPanelChange) {
    auto options = quickOptions();
    options.framesDirectory = (scratch / "frames").string();
    startServices(options);
    ASSERT_EQ(drive(options), DriveOutcome::concluded);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "frames")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(names.size(), session->framesWritten());
    const auto size = UIScreen::mainScreen().bounds().size;
    const double scale = UIScreen::mainScreen().scale();
    for (std::size_t index = 0; index < names.size(); ++index) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame-%04zu.png", index + 1);
        EXPECT_EQ(names[index], expected);
    }
    // Beside the text of a panel's dark card; the map shows there while no panel is up.
    std::vector<bool> cardShown;
    for (const auto& name : names) {
        const auto frame = UIImage::imageWithContentsOfFile((scratch / "frames" / name).string());
        ASSERT_TRUE(frame) << name;
        EXPECT_EQ(frame->pixelWidth(), static_cast<int>(size.width * scale));
        EXPECT_EQ(frame->pixelHeight(), static_cast<int>(size.height * scale));
        const auto middle = frame->pixelAt(frame->pixelWidth() / 10, frame->pixelHeight() * 9 / 20);
        ASSERT_TRUE(middle);
        cardShown.push_back(middle->red < 60 && middle->green < 60 && middle->blue < 60);
    }
    // The proceed-to-route panel's card, then the map while driving, then the arrived panel's.
    const auto proceed = std::find(cardShown.begin(), cardShown.end(), true);
    const auto driving = std::find(proceed, cardShown.end(), false);
    EXPECT_NE(proceed, cardShown.end());
    EXPECT_NE(driving, cardShown.end());
    EXPECT_NE(std::find(driving, cardShown.end(), true), cardShown.end());
}

}  // namespace
