#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/quartz/CTFontManager.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"

namespace {

const std::string kApplicationID = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";
const std::string kConfigurationPath =
    "/" + kApplicationID + "/v1/files/configuration/configuration.json";
const std::string kVoiceSynthesisEnabled = "ZVVoiceSynthesisEnabled";

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetKit();
        ZelvanoKit::setBackendBaseURL(server.baseURL());
        ZelvanoKit::setBackendlessApplicationID(kApplicationID);
        server.respond("POST", "/v1/users/login",
                       LoopbackReply::json(R"({"user-token": "token"})"));
        server.respond("GET", kConfigurationPath,
                       LoopbackReply::json(R"({"zelvano-navigation-root-url": "http://n"})"));
        server.respond("POST", "/v1/data/Connection", LoopbackReply::json("{}"));
        defaultsFile_ = std::filesystem::temp_directory_path() /
                        ("zelvano-kit-startup-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(defaultsFile_);
        UserDefaults::standard().setStorageFile(defaultsFile_.string());
    }

    void TearDown() override {
        // The login's and the download's log records.
        server.waitForRequests(4, 5.0);
        drainMainLoop();
        resetKit();
        UserDefaults::standard().setStorageFile(UserDefaults::defaultStorageFile());
        std::filesystem::remove(defaultsFile_);
    }

    static void resetKit() {
        ZVConfiguration::resetForTesting();
        ZVBackendless::resetForTesting();
        ZelvanoKit::resetForTesting();
    }

    bool waitUntilLoaded() {
        return pumpMainLoopUntil([] { return ZVConfiguration::cachedResponse() != nullptr; });
    }

    LoopbackServer server;
    std::filesystem::path defaultsFile_;
};

TEST_F(StartupTest, StoresTheTokenAndGivesTheMapViewsTheirAccountToken) {
    ZelvanoKit::setMapAccessToken("pk.map-account");
    ZelvanoKit::initialize("host-token");
    EXPECT_EQ(ZelvanoKit::accessToken(), "host-token");
    EXPECT_EQ(ZelvanoKit::mapViewAccessToken(), "pk.map-account");
    ASSERT_TRUE(waitUntilLoaded());

    ZelvanoKit::initialize(std::nullopt);
    EXPECT_FALSE(ZelvanoKit::accessToken());
}

TEST_F(StartupTest, RegistersTheKitsTwoFonts) {
    ZelvanoKit::initialize(std::nullopt);
    for (const auto& name : {LatoBold, LatoRegular}) {
        EXPECT_TRUE(CTFontManager::registeredFont(name)) << name;
    }
    ASSERT_TRUE(waitUntilLoaded());
}

TEST_F(StartupTest, AServiceCallRightAfterStartUpWaitsForItsDownload) {
    ZelvanoKit::initialize("host-token");
    auto ran = std::make_shared<std::atomic<int>>(0);
    ZVBaseService::loadConfiguration([ran] { ++*ran; });
    ASSERT_TRUE(pumpMainLoopUntil([ran] { return ran->load() == 1; }));
    EXPECT_TRUE(ZVConfiguration::cachedResponse());
    EXPECT_EQ(server.requestsTo("/v1/users/login").size(), 1u);
    EXPECT_EQ(server.requestsTo(kConfigurationPath).size(), 1u);

    ZelvanoKit::initialize("host-token");
    drainMainLoop();
    EXPECT_EQ(server.requestsTo(kConfigurationPath).size(), 1u);
    EXPECT_EQ(ran->load(), 1);
}

TEST_F(StartupTest, RegistersVoicePromptsOnUnlessTheUserTurnedThemOff) {
    ZelvanoKit::initialize(std::nullopt);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kVoiceSynthesisEnabled));

    UserDefaults::standard().setBool(false, kVoiceSynthesisEnabled);
    ZelvanoKit::initialize(std::nullopt);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(kVoiceSynthesisEnabled));
    ASSERT_TRUE(waitUntilLoaded());
}

}  // namespace
