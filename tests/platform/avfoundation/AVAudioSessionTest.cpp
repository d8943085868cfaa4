#include "platform/avfoundation/AVAudioSession.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/MainLoop.h"

namespace {

using Options = AVAudioSessionCategoryOptions;

AVAudioSession& session() {
    return *AVAudioSession::sharedInstance();
}

TEST(AVAudioSessionTest, CategoryIsSetOnlyWithOptionsItAllows) {
    struct Case {
        std::string category;
        Options options;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {AVAudioSessionCategoryPlayback,
         Options::duckOthers | Options::interruptSpokenAudioAndMixWithOthers, true},
        {AVAudioSessionCategoryPlayback, Options::mixWithOthers, true},
        {AVAudioSessionCategoryAmbient, Options::none, true},
        {AVAudioSessionCategoryAmbient, Options::duckOthers, false},
        {AVAudioSessionCategorySoloAmbient, Options::mixWithOthers, false},
        {"AVAudioSessionCategoryLoudest", Options::none, false},
        {"", Options::none, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.category);
        ASSERT_TRUE(session().setCategory(AVAudioSessionCategorySoloAmbient, Options::none));
        std::optional<NSError> error;
        EXPECT_EQ(session().setCategory(testCase.category, testCase.options, &error),
                  testCase.accepted);
        if (testCase.accepted) {
            EXPECT_FALSE(error);
            EXPECT_EQ(session().category(), testCase.category);
            EXPECT_EQ(session().categoryOptions(), testCase.options);
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), AVAudioSessionErrorDomain);
            EXPECT_EQ(error->code(), AVAudioSessionErrorCodeBadParam);
            EXPECT_EQ(session().category(), AVAudioSessionCategorySoloAmbient);
            EXPECT_EQ(session().categoryOptions(), Options::none);
        }
    }
}

TEST(AVAudioSessionTest, DeactivationRemembersWhetherOthersWereNotified) {
    ASSERT_TRUE(session().setActive(true));
    EXPECT_TRUE(session().isActive());
    // Activation leaves the last deactivation's choice alone.
    ASSERT_TRUE(
        session().setActive(false, AVAudioSessionSetActiveOptions::notifyOthersOnDeactivation));
    ASSERT_TRUE(session().setActive(true, AVAudioSessionSetActiveOptions::none));
    EXPECT_TRUE(session().lastDeactivationNotifiedOthers());
    ASSERT_TRUE(session().setActive(false));
    EXPECT_FALSE(session().isActive());
    EXPECT_FALSE(session().lastDeactivationNotifiedOthers());
}

TEST(AVAudioSessionTest, OutputVolumeStartsFullAndStaysInRange) {
    EXPECT_EQ(session().outputVolume(), 1.0f);
    for (auto [set, read] : std::vector<std::pair<float, float>>{
             {0.4f, 0.4f}, {0.0f, 0.0f}, {1.7f, 1.0f}, {-0.2f, 0.0f}}) {
        session().setOutputVolume(set);
        EXPECT_EQ(session().outputVolume(), read) << set;
    }
    session().setOutputVolume(1.0f);
}

struct Received {
    std::string name;
    bool onMainThread;
    bool fromSession;
    std::optional<std::int64_t> value;
};

TEST(AVAudioSessionTest, NotificationsArePostedOnTheMainThread) {
    struct Case {
        std::string name;
        std::function<void()> post;
        std::string notification;
        std::string key;
        std::int64_t value;
    };
    const std::vector<Case> cases = {
        {"interruption began",
         [] { session().postInterruption(AVAudioSessionInterruptionType::began); },
         AVAudioSessionInterruptionNotification, AVAudioSessionInterruptionTypeKey, 1},
        {"interruption ended",
         [] { session().postInterruption(AVAudioSessionInterruptionType::ended); },
         AVAudioSessionInterruptionNotification, AVAudioSessionInterruptionTypeKey, 0},
        {"headphones unplugged",
         [] { session().postRouteChange(AVAudioSessionRouteChangeReason::oldDeviceUnavailable); },
         AVAudioSessionRouteChangeNotification, AVAudioSessionRouteChangeReasonKey, 2},
    };
    for (const auto& testCase : cases) {
        for (bool fromWorker : {false, true}) {
            SCOPED_TRACE(testCase.name + (fromWorker ? " from a worker" : " from the main thread"));
            std::vector<Received> received;
            auto token = NotificationCenter::defaultCenter().addObserver(
                testCase.notification, nullptr, [&](const Notification& notification) {
                    const auto* value = notification.userInfoValue<std::int64_t>(testCase.key);
                    received.push_back({notification.name, RunLoop::isMainThread(),
                                        notification.object == AVAudioSession::sharedInstance(),
                                        value ? std::optional(*value) : std::nullopt});
                });
            if (fromWorker) {
                std::thread(testCase.post).join();
                EXPECT_TRUE(received.empty());  // not on the worker
                EXPECT_TRUE(pumpMainLoopUntil([&] { return !received.empty(); }, 2.0));
            } else {
                testCase.post();
            }
            NotificationCenter::defaultCenter().removeObserver(token);
            ASSERT_EQ(received.size(), 1u);
            EXPECT_TRUE(received[0].onMainThread);
            EXPECT_TRUE(received[0].fromSession);
            EXPECT_EQ(received[0].value, testCase.value);
        }
    }
}

TEST(AVAudioSessionTest, InterruptionTypeReadsOnlyItsRawValues) {
    const std::vector<std::pair<std::int64_t, std::optional<AVAudioSessionInterruptionType>>>
        cases = {{0, AVAudioSessionInterruptionType::ended},
                 {1, AVAudioSessionInterruptionType::began},
                 {2, std::nullopt},
                 {-1, std::nullopt}};
    for (const auto& [raw, type] : cases) {
        EXPECT_EQ(interruptionTypeFromRawValue(raw), type) << raw;
    }
}

}  // namespace
