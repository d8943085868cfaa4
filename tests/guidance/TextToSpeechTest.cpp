#include <future>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/ZelvanoKit.h"
#include "guidance/ZVTextToSpeech.h"
#include "guidance/ZVVoice.h"
#include "tests/guidance/VoiceTestSupport.h"

namespace {

std::vector<std::string> queryPairs(const std::string& query) {
    std::vector<std::string> pairs;
    std::stringstream stream(query);
    for (std::string pair; std::getline(stream, pair, '&');) {
        pairs.push_back(pair);
    }
    return pairs;
}

// The blocking fetch, run off the main thread as the speaker's workers run it.
std::shared_ptr<ZVTextToSpeechResponse> fetchOnWorker(const std::string& text) {
    return std::async(std::launch::async,
                      [text] {
                          return ZVTextToSpeech::get(
                              std::make_shared<ZVTextToSpeechRequest>(text, ZVVoice::Kate));
                      })
        .get();
}

}  // namespace

TEST(ZVVoiceTest, NamesAreTheServiceVoicesInOrder) {
    const std::vector<std::string> names = {
        "Susan", "Dave", "Elizabeth", "Simon", "Catherine", "Allison", "Steven", "Alan",  "Grace",
        "Veena", "Kate", "Paul",      "Julie", "Bridget",   "Hugh",    "Ashley", "James",
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(rawValue(static_cast<ZVVoice>(i)), names[i]);
        EXPECT_EQ(fromRawValue<ZVVoice>(names[i]), static_cast<ZVVoice>(i));
    }
    for (const std::string refused : {"kate", "Kate ", "", "KATE", "Unknown"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(fromRawValue<ZVVoice>(refused));
    }
    EXPECT_EQ(ZVDefaultVoice, ZVVoice::Kate);
}

class TextToSpeechTest : public VoiceTest {};

TEST_F(TextToSpeechTest, AddressNeedsTheSpeechRoot) {
    auto request = std::make_shared<ZVTextToSpeechRequest>("Turn left", ZVVoice::Kate);
    EXPECT_FALSE(request->url()) << "no configuration yet";

    loadSpeechConfiguration("");
    EXPECT_FALSE(request->url()) << "a configuration without a speech root";
    EXPECT_FALSE(fetchOnWorker("Turn left")->audioData());
    EXPECT_TRUE(speechRequests().empty());
}

TEST_F(TextToSpeechTest, QueryHoldsExactlyTheEncodedTextAndTheVoice) {
    loadSpeechConfiguration();
    struct Case {
        std::string text;
        std::string encoded;
    };
    const std::vector<Case> cases = {
        {"Turn left", "Turn%20left"},
        {"a&b=c+d?e/f", "a%26b%3Dc%2Bd%3Fe%2Ff"},
        {"100% sure", "100%25%20sure"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"keep-right_now.~", "keep-right_now.~"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        ZVTextToSpeechRequest request(testCase.text, ZVVoice::Kate);
        auto url = request.url();
        ASSERT_TRUE(url);
        EXPECT_EQ(url->path(), "/v1/tts");
        EXPECT_EQ(url->absoluteString().rfind(server.baseURL() + "/v1/tts?", 0), 0u);
        ASSERT_TRUE(url->query());
        const auto pairs = queryPairs(*url->query());
        EXPECT_EQ(std::set<std::string>(pairs.begin(), pairs.end()),
                  (std::set<std::string>{"text=" + testCase.encoded, "voice=Kate"}));

        auto again = request.url();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->absoluteString(), url->absoluteString());
        ASSERT_TRUE(request.parameters());
        EXPECT_EQ(request.parameters()->size(), 2u);
    }
}

TEST_F(TextToSpeechTest, FetchCarriesTheHostTokenUnchangedOrNone) {
    loadSpeechConfiguration();
    for (const std::optional<std::string>& token :
         {std::optional<std::string>("pk.token with spaces"), std::optional<std::string>()}) {
        SCOPED_TRACE(token.value_or("no token"));
        server.clearRequests();
        ZelvanoKit::setAccessToken(token);
        HandlerCalls<ZVTextToSpeechResponse> calls;
        auto request = std::make_shared<ZVTextToSpeechRequest>("Keep right & exit", ZVVoice::Hugh);
        EXPECT_TRUE(ZVTextToSpeech::get(request, calls.handler()));
        ASSERT_TRUE(calls.waitFor(1));

        const auto call = calls.calls().front();
        EXPECT_TRUE(call.onMainThread);
        EXPECT_EQ(call.response->audioData(), promptAudio());
        const auto requests = speechRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].param("text"), "Keep right & exit");
        EXPECT_EQ(requests[0].param("voice"), "Hugh");
        EXPECT_EQ(requests[0].header("Authorization"), token);
        EXPECT_EQ(requests[0].headerCount("Authorization"), token ? 1u : 0u);
    }
}

TEST_F(TextToSpeechTest, OnlyAPlainSuccessfulAnswerWithABodyIsAudio) {
    loadSpeechConfiguration();
    struct Case {
        std::string name;
        LoopbackReply reply;
        bool isAudio;
    };
    const std::vector<Case> cases = {
        {"audio", audioReply("RIFF audio bytes"), true},
        {"empty body", LoopbackReply::empty(200), false},
        {"not found with an audio body", audioReply("RIFF audio bytes", 404), false},
        {"created", audioReply("RIFF audio bytes", 201), false},
        {"server error object",
         LoopbackReply::json(R"({"error": {"code": 7, "details": ["no voice"]}})"), false},
        {"connection lost", audioReply("RIFF audio bytes").withConnectionClosedAfter(4), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        scriptSpeech(testCase.name, testCase.reply);
        auto response = fetchOnWorker(testCase.name);
        if (testCase.isAudio) {
            EXPECT_EQ(response->audioData(), testCase.reply.body);
            EXPECT_FALSE(response->error());
        } else {
            EXPECT_FALSE(response->audioData());
        }
    }
    EXPECT_EQ(speechRequests().size(), cases.size());
}
