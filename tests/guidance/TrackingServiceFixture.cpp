#include "tests/guidance/TrackingServiceFixture.h"

#include <unistd.h>

#include <fstream>

#include "guidance/ZVUpdateInstallIdentifier.h"
#include "tests/support/MainLoop.h"

void TrackingServiceTest::SetUp() {
    BackendTest::SetUp();
    machineIdentifierFile = std::filesystem::temp_directory_path() /
                            ("zelvano-tracking-machine-id-" + std::to_string(::getpid()));
    std::ofstream(machineIdentifierFile) << kTrackingMachineIdentifier << "\n";
    ZVUpdateInstallIdentifier::setMachineIdentifierFile(machineIdentifierFile.string());
}

void TrackingServiceTest::TearDown() {
    BackendTest::TearDown();
    ZVUpdateInstallIdentifier::setMachineIdentifierFile(std::nullopt);
    std::filesystem::remove(machineIdentifierFile);
}

void TrackingServiceTest::scriptUpdateConfiguration(const nlohmann::json& configuration) {
    scriptConfiguration(LoopbackReply::json(configuration.dump()));
}

void TrackingServiceTest::loadUpdateConfiguration(const nlohmann::json& configuration) {
    scriptUpdateConfiguration(configuration);
    loadConfiguration();
}

void TrackingServiceTest::loadConfigurationWithUpdateRoot() {
    loadUpdateConfiguration({{"zelvano-update-root-url", server.baseURL()}});
}

std::vector<nlohmann::json> TrackingServiceTest::bodiesTo(const std::string& path,
                                                          std::size_t count) {
    EXPECT_TRUE(pumpMainLoopUntil([&] { return requestCountTo(path) >= count; }));
    std::vector<nlohmann::json> bodies;
    for (const auto& request : server.requestsTo(path)) {
        bodies.push_back(nlohmann::json::parse(request.body, nullptr, false));
    }
    return bodies;
}

std::size_t TrackingServiceTest::requestCountTo(const std::string& path) const {
    return server.requestsTo(path).size();
}
