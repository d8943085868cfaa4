#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "guidance/ZVRouteAudioPreload.h"
#include "routing/ZVRoute.h"
#include "tests/guidance/VoiceTestSupport.h"

namespace {

// Every point kind: prompts, none, a text instead of a list, a list that is not all texts.
const char* const kRoute = R"({"points": [
    {"lat": 1, "lon": 1, "say": ["one", "two"]},
    {"lat": 2, "lon": 2},
    {"lat": 3, "lon": 3, "say": "not a list"},
    {"lat": 4, "lon": 4, "say": ["three"]},
    {"lat": 5, "lon": 5, "say": [1, "skipped"]},
    {"lat": 6, "lon": 6, "say": ["four", "five", "six", "seven", "eight"]}
]})";

const std::vector<std::string> kPrompts = {"one",  "two", "three", "four",
                                           "five", "six", "seven", "eight"};

}  // namespace

class PreloadAudioTest : public VoiceTest {
protected:
    // A speech stand-in that holds each answer a while and counts how many it holds at once.
    void scriptSlowSpeech() {
        server.handle("GET", "/v1/tts", [this](const LoopbackRequest&) {
            const int now = ++inFlight;
            int highest = mostAtOnce.load();
            while (now > highest && !mostAtOnce.compare_exchange_weak(highest, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            --inFlight;
            return audioReply(promptAudio());
        });
    }

    std::atomic<int> inFlight{0};
    std::atomic<int> mostAtOnce{0};
};

TEST_F(PreloadAudioTest, RoutePromptsArePreloadedInRouteOrderAtMostFiveAtOnce) {
    loadSpeechConfiguration();
    scriptSlowSpeech();
    ZVRoute route(JSONValue::parse(kRoute));
    preloadAudio(route);

    ASSERT_TRUE(pumpMainLoopUntil([&] {
        return std::all_of(kPrompts.begin(), kPrompts.end(),
                           [&](const std::string& text) { return isCached(text); });
    }));
    EXPECT_EQ(mostAtOnce.load(), 5);
    const auto texts = spokenTexts();
    ASSERT_EQ(texts.size(), kPrompts.size());
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.begin() + 5),
              std::set<std::string>(kPrompts.begin(), kPrompts.begin() + 5))
        << "the first five prompts of the route go first";
    EXPECT_FALSE(isCached("skipped"));
    EXPECT_FALSE(isCached("not a list"));
}
