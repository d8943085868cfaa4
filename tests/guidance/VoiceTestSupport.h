#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "guidance/ZVVoice.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "tests/support/SineWav.h"
#include "tests/support/kit/BackendFixture.h"

void PrintTo(ZVVoiceSynthesisResponseCode code, std::ostream* out);

// An answer whose body is the given bytes, as the speech service sends audio.
LoopbackReply audioReply(std::string body, int status = 200);

// The codes a speaker handler received, in order, and whether each came on the main thread.
class CodeRecorder {
public:
    ZVVoiceSynthesis::CompletionHandler handler();

    std::vector<ZVVoiceSynthesisResponseCode> codes() const;
    std::vector<bool> onMainThread() const;
    std::size_t count() const { return codes().size(); }
    // Pumps the main loop until this many codes have arrived.
    bool waitFor(std::size_t count) const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<ZVVoiceSynthesisResponseCode> codes;
        std::vector<bool> onMainThread;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A fresh kit and speaker for each test: the backend is the loopback stand-in, the cache lives in
// a temporary Documents folder, players play on the null output, and the speech stand-in answers
// every text with a short tone unless a test scripts another reply for that text.
class VoiceTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A configuration whose speech root is the stand-in (or the given root; none when empty),
    // loaded through the gate.
    void loadSpeechConfiguration(std::optional<std::string> root = std::nullopt);
    void scriptConfigurationWithSpeechRoot(std::optional<std::string> root = std::nullopt);
    void scriptSpeech(const std::string& text, LoopbackReply reply);

    std::vector<LoopbackRequest> speechRequests() const;
    // The "text" of every speech request, in the order they arrived.
    std::vector<std::string> spokenTexts() const;

    std::filesystem::path cacheFile(const std::string& text, ZVVoice voice = ZVDefaultVoice) const;
    bool isCached(const std::string& text, ZVVoice voice = ZVDefaultVoice) const;
    void cacheAudio(const std::string& text, const std::string& bytes,
                    ZVVoice voice = ZVDefaultVoice) const;

    // Pumps until the speaker has nothing playing, nothing queued and the audio session is let go.
    bool waitUntilSilent(double timeoutSeconds = 10.0) const;

    static const std::string& promptAudio();

    std::shared_ptr<ZVVoiceSynthesis> speaker;
    std::filesystem::path documents;

private:
    LoopbackReply speechReply(const LoopbackRequest& request);

    std::mutex repliesMutex_;
    std::map<std::string, LoopbackReply> replies_;
};
