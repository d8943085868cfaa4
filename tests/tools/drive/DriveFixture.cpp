#include "tests/tools/drive/DriveFixture.h"

#include <unistd.h>

#include <algorithm>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/MainLoop.h"

namespace {

const std::string kLogPath = "/v1/data/Connection";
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
        if (request.path != kLogPath) {
            addresses.push_back(sandbox().baseURL() + request.path +
                                (request.query.empty() ? "" : "?" + request.query));
        }
    }
    return addresses;
}
