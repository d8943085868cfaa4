#include "tests/interface/NavigationScreenFixture.h"

#include <cstdlib>

#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "interface/ZVIdleTimer.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/drawing/KitArtwork.h"

namespace {

const std::string kSpeechPath = "/v1/tts";
const std::string kRoutePath = "/v5/route";

}  // namespace

void NavigationScreenTest::SetUp() {
    BackendTest::SetUp();
    KitArtwork::useKitFonts();
    // The styled map view's own location services must find no gpsd.
    setenv("ZELVANO_GPSD_HOST", "127.0.0.1", 1);
    setenv("ZELVANO_GPSD_PORT", "9", 1);
    scriptLogin(LoopbackReply::json(R"({"user-token": ")" + kSessionToken + R"("})"));
    scriptConfiguration(LoopbackReply::json(nlohmann::json{
        {"zelvano-navigation-root-url", server.baseURL()},
        {"zelvano-lyra-root-url", server.baseURL()},
        {"zelvano-find-root-url", "http://find.invalid"},
        {"zelvano-update-root-url", "http://update.invalid"},
    }
                                                .dump()));
    server.respond("GET", kSpeechPath, LoopbackReply::empty(404));
    mapStyleServer.respond("GET", "/map-style.json", LoopbackReply::json(R"({"version": 8})"));
    ZelvanoKit::setMapStyleServer(mapStyleServer.baseURL());

    char pattern[] = "/tmp/zv-screen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    documents_ = pattern;
    FileLocations::setDocumentsDirectory(documents_.string());
    UserDefaults::standard().setStorageFile((documents_ / "defaults.json").string());
    ZVVoiceSynthesis::setEnabled(true);
    AVAudioSession::sharedInstance()->setOutputVolume(1.0f);
    speaker = std::make_shared<ZVVoiceSynthesis>();
    ZVVoiceSynthesis::setShared(speaker);

    ZelvanoKit::setLocationManager(source);
    ZVRouteTelemetry::setSpeaker(std::make_shared<SilentSpeaker>());
    ZVIdleTimer::shared()->enableIdleTimer();
    ZVIdleTimer::shared()->disableIdleTimer();
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    clock = std::make_unique<ScopedManualClock>();
}

void NavigationScreenTest::TearDown() {
    window.reset();
    navigation.reset();
    hostRoot.reset();
    clock->advance(1);
    clock.reset();
    ZVVoiceSynthesis::setShared(nullptr);
    speaker.reset();
    ZVRouteTelemetry::setSpeaker(nullptr);
    BackendTest::TearDown();
    UserDefaults::standard().setStorageFile(UserDefaults::defaultStorageFile());
    FileLocations::setDocumentsDirectory("");
    std::filesystem::remove_all(documents_);
    ZVIdleTimer::shared()->disableIdleTimer();
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    unsetenv("ZELVANO_GPSD_HOST");
    unsetenv("ZELVANO_GPSD_PORT");
}

std::shared_ptr<ZVViewController> NavigationScreenTest::makeScreen() {
    NSCoder coder(
        JSONValue(nlohmann::json{{"view", {{"class", "UIView"}, {"frame", {0, 0, 320, 568}}}}}));
    return ZVViewController::create(coder);
}

void NavigationScreenTest::pushInNavigationController(
    const std::shared_ptr<ZVViewController>& screen) {
    hostRoot = std::make_shared<UIViewController>();
    navigation = std::make_shared<UINavigationController>(hostRoot);
    window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 568});
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    clock->advance(0.1);
}

void NavigationScreenTest::present(const std::shared_ptr<ZVViewController>& screen) {
    hostRoot = std::make_shared<UIViewController>();
    window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 568});
    window->setRootViewController(hostRoot);
    window->makeKeyAndVisible();
    hostRoot->presentViewController(screen, false);
    clock->advance(0.1);
}

std::string NavigationScreenTest::multiRouteBody(const std::vector<int>& legPointCounts) {
    nlohmann::json legs = nlohmann::json::array();
    for (int count : legPointCounts) {
        legs.push_back(MeridianRoute::json(count));
    }
    return nlohmann::json{{"routeSegments", legs}}.dump();
}

void NavigationScreenTest::answerRouteRequests(std::string body) {
    server.respond("GET", kRoutePath, LoopbackReply::json(std::move(body)));
}

void NavigationScreenTest::settleRouteRequests(std::size_t count) {
    settleResponses(kRoutePath, count);
}

std::vector<std::pair<std::string, std::string>> NavigationScreenTest::speechRequests() const {
    std::vector<std::pair<std::string, std::string>> spoken;
    for (const auto& request : server.requestsTo(kSpeechPath)) {
        spoken.emplace_back(request.param("text").value_or(""),
                            request.param("voice").value_or(""));
    }
    return spoken;
}

std::vector<std::pair<std::string, std::string>> NavigationScreenTest::settledSpeechRequests(
    std::size_t count) {
    settleResponses(kSpeechPath, count);
    return speechRequests();
}

void NavigationScreenTest::post(const std::string& notification) {
    NotificationCenter::defaultCenter().post(notification);
}

void NavigationScreenTest::settleResponses(const std::string& path, std::size_t count) {
    auto logged = [&] {
        std::size_t matching = 0;
        for (const auto& record : logRecords()) {
            matching += record.value("url", "").find(path) != std::string::npos ? 1 : 0;
        }
        return matching;
    };
    EXPECT_TRUE(pumpMainLoopUntil([&] { return logged() >= count; })) << path;
    settledLogRecords(0);
    drainMainLoop();
}
