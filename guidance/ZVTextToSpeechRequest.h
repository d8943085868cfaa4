#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseRequest.h"
#include "guidance/ZVVoice.h"

// One prompt text to be spoken by one voice: GET "/v1/tts" below the speech root, with the pairs
// "text" (percent-encoded) and "voice", carrying the host's token.
class ZVTextToSpeechRequest : public ZVBaseRequest {
public:
    ZVTextToSpeechRequest(std::string text, ZVVoice voice)
        : text_(std::move(text)), voice_(voice) {}

    const std::string& text() const { return text_; }
    ZVVoice voice() const { return voice_; }

    bool includeAccessToken() const override { return true; }
    // Nothing until the configuration gives a speech root.
    std::optional<URL> url() override;

private:
    std::string text_;
    ZVVoice voice_;
};
