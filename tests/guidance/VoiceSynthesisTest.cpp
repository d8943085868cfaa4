#include <gtest/gtest.h>

#include "guidance/ZVVoiceSynthesis.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "tests/guidance/VoiceTestSupport.h"

namespace {

using Code = ZVVoiceSynthesisResponseCode;
using State = ZVVoiceSynthesisSpeakingState;
using Codes = std::vector<Code>;

AVAudioSession& session() {
    return *AVAudioSession::sharedInstance();
}

}  // namespace

class VoiceSynthesisTest : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        loadSpeechConfiguration();
    }
};

TEST_F(VoiceSynthesisTest, SayChecksEmptyTextThenPauseThenVolumeThenTheSwitch) {
    struct Case {
        std::string name;
        std::string text;
        bool paused;
        float volume;
        bool enabled;
        Codes expected;
    };
    const std::vector<Case> cases = {
        {"empty text before everything", "", true, 0.0f, false, {Code::failed}},
        {"pause before the switch", "paused", true, 0.0f, false, {Code::notPlayedInPause}},
        {"volume before the switch", "silent", false, 0.0f, false, {Code::notPlayedVolumeAtZero}},
        {"switched off: no answer at all", "off", false, 1.0f, false, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.paused) {
            speaker->pause();
        }
        session().setOutputVolume(testCase.volume);
        ZVVoiceSynthesis::setEnabled(testCase.enabled);
        CodeRecorder said;
        speaker->say(testCase.text, true, said.handler());
        drainMainLoop();
        EXPECT_EQ(said.codes(), testCase.expected);
        EXPECT_TRUE(speaker->queue().empty());
        speaker->resume();
        session().setOutputVolume(1.0f);
        ZVVoiceSynthesis::setEnabled(true);
    }

    CodeRecorder sentinel;
    speaker->say("sentinel", true, sentinel.handler());
    ASSERT_TRUE(sentinel.waitFor(1));
    EXPECT_EQ(sentinel.codes(), Codes{Code::loadedFromLyraService});
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"sentinel"})
        << "refused texts are not fetched";
}

TEST_F(VoiceSynthesisTest, CachedPromptPlaysWhileTheNextWaitsInTheQueue) {
    cacheAudio("first", promptAudio());
    CodeRecorder first;
    CodeRecorder second;
    speaker->say("first", true, first.handler());
    speaker->say("second", true, second.handler());

    EXPECT_EQ(second.codes(), Codes{Code::queued});
    EXPECT_EQ(speaker->speakingState(), State::speakingFromFileCache);
    EXPECT_EQ(speaker->queue(), std::deque<std::string>{"second"});
    EXPECT_TRUE(session().isActive());
    EXPECT_EQ(session().category(), AVAudioSessionCategoryPlayback);
    EXPECT_EQ(session().categoryOptions(),
              AVAudioSessionCategoryOptions::duckOthers |
                  AVAudioSessionCategoryOptions::interruptSpokenAudioAndMixWithOthers);

    ASSERT_TRUE(first.waitFor(1));
    EXPECT_EQ(first.codes(), Codes{Code::loadedFromFileCache});
    EXPECT_TRUE(first.onMainThread().front());
    ASSERT_TRUE(pumpMainLoopUntil(
        [&] { return speaker->speakingState() == State::speakingFromLoadedData; }));
    ASSERT_TRUE(waitUntilSilent());
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"second"});
    EXPECT_TRUE(isCached("second")) << "queued texts are saved";
    EXPECT_EQ(second.codes(), Codes{Code::queued}) << "a queued text's handler is not kept";
    EXPECT_TRUE(session().lastDeactivationNotifiedOthers());
}

TEST_F(VoiceSynthesisTest, PromptBeingFetchedHoldsLaterPromptsBack) {
    scriptSpeech("fetched", audioReply(promptAudio()).withDelay(0.3));
    cacheAudio("cached", promptAudio());
    CodeRecorder fetched;
    CodeRecorder cached;
    speaker->say("fetched", true, fetched.handler());
    speaker->say("cached", true, cached.handler());
    EXPECT_EQ(cached.codes(), Codes{Code::queued}) << "not played over the prompt on its way";

    ASSERT_TRUE(fetched.waitFor(1));
    EXPECT_EQ(fetched.codes(), Codes{Code::loadedFromLyraService});
    ASSERT_TRUE(pumpMainLoopUntil(
        [&] { return speaker->speakingState() == State::speakingFromFileCache; }));
    ASSERT_TRUE(waitUntilSilent());
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"fetched"});
    EXPECT_EQ(cached.codes(), Codes{Code::queued});
}

TEST_F(VoiceSynthesisTest, RefusedOrSilentQueuedTextsLetTheNextOneSpeakAndTheAudioGo) {
    struct Case {
        std::string name;
        std::function<void()> duringFirstPrompt;
        std::vector<std::string> fetched;
    };
    const std::vector<Case> cases = {
        {"volume drops to zero", [] { session().setOutputVolume(0.0f); }, {}},
        {"speech switched off", [] { ZVVoiceSynthesis::setEnabled(false); }, {}},
        {"no audio for the next text",
         [this] { scriptSpeech("next", LoopbackReply::empty(404)); },
         {"next", "last"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server.clearRequests();
        ZVVoiceSynthesis::deleteAudioCache();
        cacheAudio("first", promptAudio());
        CodeRecorder first;
        speaker->say("first", true, first.handler());
        speaker->say("next");
        speaker->say("last");
        testCase.duringFirstPrompt();

        ASSERT_TRUE(first.waitFor(1));
        EXPECT_TRUE(waitUntilSilent()) << "the audio session is let go";
        EXPECT_EQ(spokenTexts(), testCase.fetched);
        EXPECT_EQ(isCached("last"), !testCase.fetched.empty());
        EXPECT_FALSE(isCached("next"));
        session().setOutputVolume(1.0f);
        ZVVoiceSynthesis::setEnabled(true);
    }
}

TEST_F(VoiceSynthesisTest, FetchWithoutAudioFailsAndCachesNothing) {
    for (const auto& [name, reply] : std::vector<std::pair<std::string, LoopbackReply>>{
             {"not found", audioReply(promptAudio(), 404)},
             {"empty success", LoopbackReply::empty(200)},
         }) {
        SCOPED_TRACE(name);
        scriptSpeech(name, reply);
        CodeRecorder said;
        speaker->say(name, true, said.handler());
        ASSERT_TRUE(said.waitFor(1));
        EXPECT_EQ(said.codes(), Codes{Code::failed});
        EXPECT_FALSE(isCached(name));
        EXPECT_TRUE(waitUntilSilent());
    }
}

TEST_F(VoiceSynthesisTest, PromptThatCannotStartFailsAndKeepsItsFileUnlessItIsNotAudio) {
    struct Case {
        std::string name;
        std::string sink;
        std::string cachedBytes;
        Code outcome;
        bool fileKept;
        bool sessionRefuses = false;
    };
    const std::vector<Case> cases = {
        {"bytes no player takes", AVAudioPlayer::nullAudioSink, "these bytes are not audio",
         Code::failed, false},
        {"output that refuses to start",
         AVAudioPlayer::nullAudioSink + " state-error=paused-to-playing", promptAudio(),
         Code::failed, true},
        {"audio session that refuses activation", AVAudioPlayer::nullAudioSink, promptAudio(),
         Code::failed, true, true},
        {"decode error while playing", "identity error-after=4 ! " + AVAudioPlayer::nullAudioSink,
         sineWav(1.0), Code::loadedFromFileCache, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        AVAudioPlayer::setAudioSink(testCase.sink);
        if (testCase.sessionRefuses) {
            session().refuseActivation(NSError(AVAudioSessionErrorDomain, 1, {}));
        }
        cacheAudio(testCase.name, testCase.cachedBytes);
        CodeRecorder said;
        speaker->say(testCase.name, true, said.handler());
        ASSERT_TRUE(said.waitFor(1));
        session().refuseActivation(std::nullopt);
        EXPECT_EQ(said.codes(), Codes{testCase.outcome});
        EXPECT_EQ(isCached(testCase.name), testCase.fileKept);
        EXPECT_TRUE(waitUntilSilent()) << "later prompts are not held up";
    }
    EXPECT_TRUE(speechRequests().empty());
}

TEST_F(VoiceSynthesisTest, UnplayableCachedAudioIsFetchedAfreshAndTheQueueGoesOn) {
    cacheAudio("first", promptAudio());
    cacheAudio("damaged", "not audio");
    speaker->say("first");
    speaker->say("damaged");
    speaker->say("after");
    ASSERT_TRUE(waitUntilSilent());
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"after"});
    EXPECT_FALSE(isCached("damaged"));

    CodeRecorder again;
    speaker->say("damaged", true, again.handler());
    ASSERT_TRUE(again.waitFor(1));
    EXPECT_EQ(again.codes(), Codes{Code::loadedFromLyraService});
    EXPECT_EQ(spokenTexts(), (std::vector<std::string>{"after", "damaged"}));
    EXPECT_TRUE(isCached("damaged"));
}

TEST_F(VoiceSynthesisTest, SavingInTheCacheIsTheCallersChoiceForFetchedAudioOnly) {
    cacheAudio("cached", promptAudio());
    for (const auto& [text, outcome] : std::vector<std::pair<std::string, Code>>{
             {"fetched", Code::loadedFromLyraService}, {"cached", Code::loadedFromFileCache}}) {
        SCOPED_TRACE(text);
        CodeRecorder said;
        speaker->say(text, false, said.handler());
        ASSERT_TRUE(said.waitFor(1));
        EXPECT_EQ(said.codes(), Codes{outcome});
        ASSERT_TRUE(waitUntilSilent());
    }
    EXPECT_FALSE(isCached("fetched"));
    EXPECT_TRUE(isCached("cached"));
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"fetched"});
}

TEST_F(VoiceSynthesisTest, RateOtherThanOneIsAppliedToThePlayer) {
    cacheAudio("rate", promptAudio());
    struct Case {
        float voiceRate;
        float playerRate;
        bool enableRate;
    };
    for (const auto& testCase :
         {Case{1.25f, 1.25f, true}, Case{1.0f, 1.0f, false}, Case{0.75f, 0.75f, true}}) {
        SCOPED_TRACE(testCase.voiceRate);
        speaker->setVoiceRate(testCase.voiceRate);
        CodeRecorder said;
        speaker->say("rate", true, said.handler());
        ASSERT_TRUE(speaker->player());
        EXPECT_TRUE(speaker->player()->isPlaying());
        EXPECT_FLOAT_EQ(speaker->player()->rate(), testCase.playerRate);
        EXPECT_EQ(speaker->player()->enableRate(), testCase.enableRate);
        ASSERT_TRUE(said.waitFor(1));
        ASSERT_TRUE(waitUntilSilent());
    }
    EXPECT_FLOAT_EQ(ZVVoiceSynthesis().voiceRate(), 1.25f);
}

TEST_F(VoiceSynthesisTest, PauseEndsThePromptDropsTheQueueAndKeepsTheSessionUntilResume) {
    cacheAudio("speaking", promptAudio());
    CodeRecorder speaking;
    speaker->say("speaking", true, speaking.handler());
    speaker->say("dropped");

    speaker->pause();
    EXPECT_EQ(speaking.codes(), Codes{Code::loadedFromFileCache});
    EXPECT_TRUE(speaker->paused());
    EXPECT_TRUE(speaker->queue().empty());
    EXPECT_FALSE(speaker->player());
    EXPECT_EQ(speaker->speakingState(), State::notSpeaking);
    EXPECT_TRUE(session().isActive());

    CodeRecorder refused;
    speaker->say("refused", true, refused.handler());
    EXPECT_EQ(refused.codes(), Codes{Code::notPlayedInPause});
    speaker->pause();
    EXPECT_EQ(speaking.count(), 1u);
    EXPECT_TRUE(session().isActive());

    speaker->resume();
    EXPECT_FALSE(speaker->paused());
    EXPECT_FALSE(session().isActive());
    EXPECT_TRUE(session().lastDeactivationNotifiedOthers());

    session().setActive(true);
    speaker->resume();
    EXPECT_TRUE(session().isActive()) << "resume without a pause does nothing";
    session().setActive(false);

    CodeRecorder sentinel;
    speaker->say("sentinel", true, sentinel.handler());
    ASSERT_TRUE(sentinel.waitFor(1));
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"sentinel"});
}

TEST_F(VoiceSynthesisTest, AudioFetchedBeforeAPauseStillPlays) {
    scriptSpeech("on its way", audioReply(promptAudio()).withDelay(0.2));
    CodeRecorder said;
    speaker->say("on its way", true, said.handler());
    speaker->pause();
    ASSERT_TRUE(said.waitFor(1));
    EXPECT_EQ(said.codes(), Codes{Code::loadedFromLyraService});
    EXPECT_TRUE(session().isActive()) << "paused: the session is kept";
    speaker->resume();
    EXPECT_TRUE(waitUntilSilent());
}
