#include "guidance/ZVTextToSpeechResponse.h"

#include <iostream>

#include "guidance/ZVVoiceConsole.h"

namespace {

constexpr int kAudioStatus = 200;

}  // namespace

std::optional<std::string> ZVTextToSpeechResponse::audioData() const {
    if (response() && response()->statusCode() != kAudioStatus) {
        printVoiceFailure(*response());
        return std::nullopt;
    }
    if (error()) {
        printVoiceFailure(*error());
        return std::nullopt;
    }
    // An empty body is no audio: kept, it would stand in the cache as a prompt that never plays.
    if (data() && data()->empty()) {
        std::cout << "ZVTextToSpeech: the speech service answered without audio" << std::endl;
        return std::nullopt;
    }
    return data();
}
