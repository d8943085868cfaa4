#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "guidance/ZVVoiceSynthesis.h"
#include "tests/guidance/VoiceTestSupport.h"

namespace {

using Code = ZVVoiceSynthesisResponseCode;
using Codes = std::vector<Code>;

std::string fileContent(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> cacheDirectoryListing(const std::filesystem::path& documents) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents / "filecache")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class VoicePreloadTest : public VoiceTest {
protected:
    // Starts a fetch before the configuration is there and changes the voice meanwhile: the
    // request and the cache file both keep the voice the call was made with.
    void expectTheVoiceOfTheCall(
        const std::function<void(ZVVoiceSynthesis&, ZVVoiceSynthesis::CompletionHandler)>& start,
        Code outcome) {
        scriptConfigurationWithSpeechRoot();
        CodeRecorder recorder;
        start(*speaker, recorder.handler());
        speaker->setCurrentVoice(ZVVoice::Hugh);
        ASSERT_TRUE(recorder.waitFor(1));
        EXPECT_EQ(recorder.codes(), Codes{outcome});
        const auto requests = speechRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].param("voice"), "Kate");
        EXPECT_TRUE(isCached("waiting", ZVVoice::Kate));
        EXPECT_FALSE(isCached("waiting", ZVVoice::Hugh));
    }
};

TEST_F(VoicePreloadTest, PreloadFetchesOnAWorkerOnceAndUnloadRemoves) {
    loadSpeechConfiguration();
    CodeRecorder preloaded;
    speaker->preload("Turn left", preloaded.handler());
    ASSERT_TRUE(preloaded.waitFor(1));
    EXPECT_EQ(preloaded.codes(), Codes{Code::preloaded});
    EXPECT_FALSE(preloaded.onMainThread().front());
    EXPECT_EQ(cacheDirectoryListing(documents),
              std::vector<std::string>{"audio_cache_99a562fafc1067cc1ef34d3548ae9813_Kate"});
    EXPECT_EQ(fileContent(cacheFile("Turn left")), promptAudio());

    CodeRecorder again;
    speaker->preload("Turn left", again.handler());
    EXPECT_EQ(again.codes(), Codes{Code::alreadyPreloaded}) << "answered at once";
    EXPECT_EQ(speechRequests().size(), 1u);

    CodeRecorder unloaded;
    speaker->unload("Turn left", unloaded.handler());
    speaker->unload("never cached", unloaded.handler());
    EXPECT_EQ(unloaded.codes(), (Codes{Code::removed, Code::removed}));
    EXPECT_FALSE(isCached("Turn left"));
}

TEST_F(VoicePreloadTest, EmptyTextFailsAndTheSwitchStopsPreloadButNotUnload) {
    loadSpeechConfiguration();
    CodeRecorder empty;
    speaker->preload("", empty.handler());
    speaker->unload("", empty.handler());
    EXPECT_EQ(empty.codes(), (Codes{Code::failed, Code::failed}));

    cacheAudio("kept", promptAudio());
    ZVVoiceSynthesis::setEnabled(false);
    CodeRecorder switchedOff;
    speaker->preload("not fetched", switchedOff.handler());
    speaker->unload("kept", switchedOff.handler());
    EXPECT_EQ(switchedOff.codes(), Codes{Code::removed});
    EXPECT_FALSE(isCached("kept"));

    ZVVoiceSynthesis::setEnabled(true);
    CodeRecorder sentinel;
    speaker->preload("sentinel", sentinel.handler());
    ASSERT_TRUE(sentinel.waitFor(1));
    EXPECT_EQ(spokenTexts(), std::vector<std::string>{"sentinel"});
    EXPECT_EQ(switchedOff.count(), 1u);
}

TEST_F(VoicePreloadTest, FetchWithoutAudioFailsAndCachesNothing) {
    loadSpeechConfiguration();
    for (const auto& [name, reply] : std::vector<std::pair<std::string, LoopbackReply>>{
             {"not found", audioReply(promptAudio(), 404)},
             {"empty success", LoopbackReply::empty(200)},
         }) {
        SCOPED_TRACE(name);
        scriptSpeech(name, reply);
        CodeRecorder preloaded;
        speaker->preload(name, preloaded.handler());
        ASSERT_TRUE(preloaded.waitFor(1));
        EXPECT_EQ(preloaded.codes(), Codes{Code::failed});
        EXPECT_FALSE(isCached(name));
    }
}

TEST_F(VoicePreloadTest, WithoutASpeechRootNothingIsFetchedAndCachedPromptsStillPlay) {
    loadSpeechConfiguration("");
    CodeRecorder preloaded;
    CodeRecorder said;
    speaker->preload("prompt", preloaded.handler());
    speaker->say("prompt", true, said.handler());
    ASSERT_TRUE(preloaded.waitFor(1));
    ASSERT_TRUE(said.waitFor(1));
    EXPECT_EQ(preloaded.codes(), Codes{Code::failed});
    EXPECT_EQ(said.codes(), Codes{Code::failed});

    cacheAudio("cached", promptAudio());
    CodeRecorder cached;
    speaker->say("cached", true, cached.handler());
    ASSERT_TRUE(cached.waitFor(1));
    EXPECT_EQ(cached.codes(), Codes{Code::loadedFromFileCache});
    EXPECT_TRUE(speechRequests().empty());
}

TEST_F(VoicePreloadTest, AnotherVoiceIsAnotherCacheEntry) {
    loadSpeechConfiguration();
    CodeRecorder kate;
    speaker->preload("Keep right", kate.handler());
    ASSERT_TRUE(kate.waitFor(1));
    speaker->setCurrentVoice(ZVVoice::Hugh);
    CodeRecorder hugh;
    speaker->preload("Keep right", hugh.handler());
    ASSERT_TRUE(hugh.waitFor(1));
    EXPECT_EQ(hugh.codes(), Codes{Code::preloaded});
    const auto requests = speechRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].param("voice"), "Hugh");
    EXPECT_EQ(cacheDirectoryListing(documents),
              (std::vector<std::string>{"audio_cache_20abb780bcddcaf6a482b4c41ccc269b_Hugh",
                                        "audio_cache_20abb780bcddcaf6a482b4c41ccc269b_Kate"}));

    ZVVoiceSynthesis::deleteAudioCache();
    EXPECT_TRUE(cacheDirectoryListing(documents).empty());
}

TEST_F(VoicePreloadTest, SayKeepsTheVoiceOfTheCallWhileWaitingForTheConfiguration) {
    expectTheVoiceOfTheCall(
        [](ZVVoiceSynthesis& speaker, ZVVoiceSynthesis::CompletionHandler handler) {
            speaker.say("waiting", true, std::move(handler));
        },
        Code::loadedFromLyraService);
}

TEST_F(VoicePreloadTest, PreloadKeepsTheVoiceOfTheCallWhileWaitingForTheConfiguration) {
    expectTheVoiceOfTheCall(
        [](ZVVoiceSynthesis& speaker, ZVVoiceSynthesis::CompletionHandler handler) {
            speaker.preload("waiting", std::move(handler));
        },
        Code::preloaded);
}
