#include <thread>

#include <gtest/gtest.h>

#include "guidance/ZVSoundManager.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/guidance/VoiceTestSupport.h"

namespace {

using Code = ZVVoiceSynthesisResponseCode;
using Codes = std::vector<Code>;

AVAudioSession& session() {
    return *AVAudioSession::sharedInstance();
}

void postInterruption(UserInfo userInfo) {
    NotificationCenter::defaultCenter().post(AVAudioSessionInterruptionNotification,
                                             AVAudioSession::sharedInstance(), std::move(userInfo));
}

}  // namespace

class SoundManagerTest : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        ZVSoundManager::shared();
        cacheAudio("prompt", promptAudio());
    }
};

TEST_F(SoundManagerTest, InterruptionPausesOnceAndItsEndResumes) {
    CodeRecorder said;
    speaker->say("prompt", true, said.handler());
    session().postInterruption(AVAudioSessionInterruptionType::began);
    EXPECT_TRUE(speaker->paused());
    EXPECT_EQ(said.codes(), Codes{Code::loadedFromFileCache});
    EXPECT_TRUE(session().isActive());

    session().postInterruption(AVAudioSessionInterruptionType::began);
    EXPECT_TRUE(speaker->paused());
    EXPECT_EQ(said.count(), 1u);
    CodeRecorder refused;
    speaker->say("prompt", true, refused.handler());
    EXPECT_EQ(refused.codes(), Codes{Code::notPlayedInPause});

    session().postInterruption(AVAudioSessionInterruptionType::ended);
    EXPECT_FALSE(speaker->paused());
    EXPECT_FALSE(session().isActive());

    session().setActive(true);
    session().postInterruption(AVAudioSessionInterruptionType::ended);
    EXPECT_TRUE(session().isActive()) << "an end without a beginning does nothing";
    session().setActive(false);
}

TEST_F(SoundManagerTest, NotificationsWithoutAnInterruptionTypeAndRouteChangesChangeNothing) {
    CodeRecorder said;
    speaker->say("prompt", true, said.handler());
    const std::vector<std::pair<std::string, UserInfo>> cases = {
        {"no user information", {}},
        {"no interruption type", {{AVAudioSessionRouteChangeReasonKey, std::int64_t{1}}}},
        {"type of another kind", {{AVAudioSessionInterruptionTypeKey, std::string("began")}}},
        {"unknown type", {{AVAudioSessionInterruptionTypeKey, std::int64_t{7}}}},
    };
    for (const auto& [name, userInfo] : cases) {
        SCOPED_TRACE(name);
        postInterruption(userInfo);
        EXPECT_FALSE(speaker->paused());
    }
    session().postRouteChange(AVAudioSessionRouteChangeReason::oldDeviceUnavailable);
    EXPECT_EQ(speaker->speakingState(), ZVVoiceSynthesisSpeakingState::speakingFromFileCache);
    ASSERT_TRUE(speaker->player());
    EXPECT_TRUE(speaker->player()->isPlaying());
    EXPECT_TRUE(said.codes().empty());
    ASSERT_TRUE(said.waitFor(1));
    EXPECT_EQ(said.codes(), Codes{Code::loadedFromFileCache});
}

TEST_F(SoundManagerTest, InterruptionReachesTheSpeakerSharedAtThatMoment) {
    auto replacement = std::make_shared<ZVVoiceSynthesis>();
    ZVVoiceSynthesis::setShared(replacement);
    session().postInterruption(AVAudioSessionInterruptionType::began);
    EXPECT_TRUE(replacement->paused());
    EXPECT_FALSE(speaker->paused());
    session().postInterruption(AVAudioSessionInterruptionType::ended);
    EXPECT_FALSE(replacement->paused());
}

TEST_F(SoundManagerTest, InterruptionPostedOnAnotherThreadPausesOnTheMainThread) {
    CodeRecorder said;
    speaker->say("prompt", true, said.handler());
    std::thread poster([] {
        postInterruption(
            {{AVAudioSessionInterruptionTypeKey, rawValue(AVAudioSessionInterruptionType::began)}});
    });
    poster.join();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return speaker->paused(); }));
    ASSERT_EQ(said.codes(), Codes{Code::loadedFromFileCache});
    EXPECT_TRUE(said.onMainThread().front());
    speaker->resume();
}
