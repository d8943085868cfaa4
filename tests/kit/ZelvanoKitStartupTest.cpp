#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/quartz/CTFontManager.h"
#include "tests/support/MainLoop.h"
#include "tests/support/kit/BackendFixture.h"

namespace {

const std::string kVoiceSynthesisEnabled = "ZVVoiceSynthesisEnabled";

class StartupTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        scriptLogin(LoopbackReply::json(R"({"user-token": "token"})"));
        scriptConfiguration(LoopbackReply::json(R"({"zelvano-navigation-root-url": "http://n"})"));
        defaultsFile_ = std::filesystem::temp_directory_path() /
                        ("zelvano-kit-startup-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(defaultsFile_);
        UserDefaults::standard().setStorageFile(defaultsFile_.string());
    }

    void TearDown() override {
        // The login's and the download's log records.
        server.waitForRequests(4, 5.0);
        BackendTest::TearDown();
        UserDefaults::standard().setStorageFile(UserDefaults::defaultStorageFile());
        std::filesystem::remove(defaultsFile_);
    }

    bool waitUntilLoaded() {
        return pumpMainLoopUntil([] { return ZVConfiguration::cachedResponse() != nullptr; });
    }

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
    EXPECT_EQ(server.requestsTo(kLoginPath).size(), 1u);
    EXPECT_EQ(server.requestsTo(configurationPath()).size(), 1u);

    ZelvanoKit::initialize("host-token");
    drainMainLoop();
    EXPECT_EQ(server.requestsTo(configurationPath()).size(), 1u);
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
