#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseResponse.h"

// The speech service's answer: the audio itself, with no JSON around it.
class ZVTextToSpeechResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVTextToSpeechResponse"; }

    // The audio of a successful answer: an HTTP 200 without error and with a body that is not
    // empty. Anything else gives nothing and writes the reason to the console.
    std::optional<std::string> audioData() const;

protected:
    bool readsJSON() const override { return false; }
};
