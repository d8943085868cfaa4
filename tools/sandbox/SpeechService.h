#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"
#include "tools/sandbox/SpeechSynthesizer.h"

// The text-to-speech service: "/v1/tts?text=...&voice=..." answers WAV audio spoken by the
// synthesiser voice that stands in for the kit's voice.
class SpeechService {
public:
    static constexpr std::size_t maximumTextBytes = 2000;

    explicit SpeechService(const std::string& command);

    ServiceReply speak(const SandboxRequest& request);
    // The kit's seventeen voice names, in their order.
    static std::vector<std::string> voiceNames();
    // The synthesiser voice for one of the kit's voices; none for any other name.
    static std::optional<std::string> synthesizerVoice(const std::string& voice);

    SpeechSynthesizer& synthesizer() { return synthesizer_; }

private:
    SpeechSynthesizer synthesizer_;
};
