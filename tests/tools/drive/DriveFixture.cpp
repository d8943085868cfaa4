#include "tests/tools/drive/DriveFixture.h"

#include <unistd.h>

#include <algorithm>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "interface/ZVArrivedViewController.h"
#include "interface/ZVButton.h"
#include "interface/ZVCancelConfirmationViewController.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVStyledMapView.h"
#include "interface/ZVViewController.h"
#include "interface/ZVVisualTurnIndicator.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/UIButton.h"
#include "tests/support/MainLoop.h"
#include "tools/drive/DriveHost.h"

namespace {

const std::string kLogPath = "/v1/data/Connection";
const std::string kMapStylePath = "/map-style.json";
const std::string kMapTilesFolder = "/tiles/";
const std::string kSilentAudioSink = "fakesink sync=false";

void resetKit() {
    ZVConfiguration::resetForTesting();
    ZVBackendless::resetForTesting();
    ZelvanoKit::resetForTesting();
}

}  // namespace

void DriveTest::SetUp() {
    resetKit();
    // A parameterised test's name holds "/".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    scratch = std::filesystem::temp_directory_path() /
              ("zelvano-drive-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "documents");
    FileLocations::setDocumentsDirectory((scratch / "documents").string());
    UserDefaults::standard().setStorageFile((scratch / "defaults.json").string());
    // Prompts are played through, but as fast as they decode: the drives wait for the speaker.
    AVAudioPlayer::setAudioSink(kSilentAudioSink);
}

void DriveTest::TearDown() {
    for (auto token : watches_) {
        NotificationCenter::defaultCenter().removeObserver(token);
    }
    // Let the last log records land here rather than in a later test's sandbox.
    if (services && services->sandbox()) {
        pumpMainLoopUntil([this] { return logRecords().size() >= loggableAddresses().size(); },
                          5.0);
    }
    drainMainLoop();
    session.reset();
    services.reset();
    resetKit();
    AVAudioPlayer::setAudioSink(std::nullopt);
    UserDefaults::standard().setStorageFile(UserDefaults::defaultStorageFile());
    std::filesystem::remove_all(scratch);
}

DriveOptions DriveTest::quickOptions() {
    auto options = DriveOptions::defaults();
    options.speed = 60.0;
    options.timeout = 60.0;
    return options;
}

void DriveTest::startServices(const DriveOptions& options) {
    std::string problem;
    services = DriveServices::start(options, problem);
    ASSERT_TRUE(services) << problem;
}

DriveOutcome DriveTest::drive(const DriveOptions& options) {
    session = DriveSession::create(options, services->accessToken(),
                                   [this](const DriveEvent& event) { events.push_back(event); });
    return session->run();
}

std::vector<std::string> DriveTest::texts(DriveEventKind kind) const {
    std::vector<std::string> result;
    for (const auto& event : events) {
        if (event.kind == kind) {
            result.push_back(event.text);
        }
    }
    return result;
}

std::vector<nlohmann::json> DriveTest::logRecords() const {
    std::vector<nlohmann::json> records;
    for (const auto& request : sandbox().requestsTo(kLogPath)) {
        records.push_back(nlohmann::json::parse(request.body, nullptr, false));
    }
    return records;
}

std::vector<std::string> DriveTest::loggableAddresses() const {
    std::vector<std::string> addresses;
    for (const auto& request : sandbox().requests()) {
        // The map view's style and tiles are no service of the kit's: nothing logs them.
        if (request.path != kLogPath && request.path != kMapStylePath &&
            !request.path.starts_with(kMapTilesFolder)) {
            addresses.push_back(sandbox().baseURL() + request.path +
                                (request.query.empty() ? "" : "?" + request.query));
        }
    }
    return addresses;
}

void DriveTest::watchTheScreen() {
    for (const auto* name :
         {&ZVRouteTelemetryStartedNotification, &ZVRouteTelemetryConcludedNotification}) {
        // After the screen's own observers have shown their panels.
        watches_.push_back(NotificationCenter::defaultCenter().addObserver(
            *name, nullptr, [this](const Notification&) {
                RunLoop::main().post([this] { notePartsOfTheScreen(); });
            }));
    }
}

void DriveTest::notePartsOfTheScreen() {
    const auto host = session ? session->host() : nullptr;
    const auto screen = host ? host->screen() : nullptr;
    if (!screen) {
        return;
    }
    for (const std::shared_ptr<const void>& part :
         {std::shared_ptr<const void>(screen), std::shared_ptr<const void>(screen->view()),
          std::shared_ptr<const void>(screen->mapview()),
          std::shared_ptr<const void>(screen->routeProgress()),
          std::shared_ptr<const void>(screen->visualTurnIndicator())}) {
        screenParts.push_back(part);
    }
    for (const auto& panel : host->shownPanels()) {
        screenParts.push_back(std::shared_ptr<const void>(panel));
        screenParts.push_back(std::shared_ptr<const void>(panel->view()));
        arrivedPanelWasUp =
            arrivedPanelWasUp || std::dynamic_pointer_cast<ZVArrivedViewController>(panel);
    }
}

bool DriveTest::tapWrongTurnAid() const {
    const auto screen = session->host()->screen();
    for (const auto& subview : screen->view()->subviews()) {
        auto button = std::dynamic_pointer_cast<UIButton>(subview);
        if (button && button->titleForState(UIControlStateNormal) == "Make wrong turn") {
            return session->host()->tap(*button);
        }
    }
    return false;
}

bool DriveTest::tapCancelPanelButton(std::size_t index) const {
    for (const auto& panel : session->host()->shownPanels()) {
        if (!std::dynamic_pointer_cast<ZVCancelConfirmationViewController>(panel)) {
            continue;
        }
        std::size_t seen = 0;
        for (const auto& subview : panel->contentView()->subviews()) {
            if (std::dynamic_pointer_cast<ZVButton>(subview) && seen++ == index) {
                return session->host()->tap(*subview);
            }
        }
    }
    return false;
}

std::shared_ptr<ZVSimulatedLocationManager> DriveTest::simulatedVehicle() {
    return std::dynamic_pointer_cast<ZVSimulatedLocationManager>(ZelvanoKit::locationManager());
}
