#include <cstdint>

#include "tests/tools/sandbox/SandboxFixture.h"
#include "tools/sandbox/SpeechService.h"

namespace {

std::uint32_t littleEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

void expectWave(const httplib::Result& result) {
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "audio/wav");
    const auto& wave = result->body;
    ASSERT_GT(wave.size(), 1000u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 4), "WAVE");
    // The synthesiser streams an open-ended header; the sandbox writes the real sizes.
    EXPECT_EQ(littleEndian(wave, 4), wave.size() - 8);
    auto data = wave.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    EXPECT_EQ(littleEndian(wave, data + 4), wave.size() - data - 8);
}

using SpeechTest = SandboxFixture;

TEST_F(SpeechTest, EveryVoiceOfTheKitSpeaks) {
    auto voices = SpeechService::voiceNames();
    ASSERT_EQ(voices.size(), 17u);
    for (const auto& voice : voices) {
        SCOPED_TRACE(voice);
        expectWave(get("/v1/tts?text=Turn%20left%20onto%20Oak%20Avenue&voice=" + voice));
    }
}

TEST_F(SpeechTest, TextThatLooksLikeAnOptionIsSpokenNotObeyed) {
    // Passed as an argument, "--version" would make the synthesiser print its version instead.
    expectWave(get("/v1/tts?text=--version&voice=Kate"));
    expectWave(get("/v1/tts?text=-w%20%2Ftmp%2Fx.wav%20%3B%20echo%20hi&voice=Kate"));
}

TEST_F(SpeechTest, RepeatedPromptIsServedFromTheCache) {
    auto first = get("/v1/tts?text=In%20650%20feet%2C%20turn%20right&voice=Dave");
    auto runs = server->speechSynthesisCount();
    auto second = get("/v1/tts?text=In%20650%20feet%2C%20turn%20right&voice=Dave");
    expectWave(second);
    EXPECT_EQ(server->speechSynthesisCount(), runs);
    EXPECT_EQ(first->body, second->body);
    get("/v1/tts?text=In%20650%20feet%2C%20turn%20right&voice=Susan");
    EXPECT_EQ(server->speechSynthesisCount(), runs + 1) << "another voice is another recording";
}

TEST_F(SpeechTest, UnknownVoiceOrMissingTextGetsTheErrorObject) {
    struct Case {
        std::string query;
        int status;
    };
    const std::vector<Case> cases = {
        {"text=Hello&voice=kate", 400},
        {"text=Hello&voice=Kate%20", 400},
        {"text=Hello", 400},
        {"voice=Kate", 400},
        {"text=&voice=Kate", 400},
        {"text=" + std::string(2001, 'a') + "&voice=Kate", 413},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.query.substr(0, 40));
        expectServerError(get("/v1/tts?" + test.query), test.status);
    }
}

TEST(SpeechSynthesizerTest, MissingSynthesizerGivesNoAudio) {
    SandboxSettings settings;
    settings.speechCommand = "/nonexistent/espeak-ng";
    SandboxServer server(settings);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    auto result =
        client.Get("/v1/tts?text=Hello&voice=Kate", {{"Authorization", *settings.accessToken}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(nlohmann::json::parse(result->body)["error"]["code"], 500);
}

}  // namespace
