#include "tools/drive/DrivePromptSpeaker.h"

#include <utility>

DrivePromptSpeaker::DrivePromptSpeaker(PromptHandler onPrompt) : onPrompt_(std::move(onPrompt)) {}

void DrivePromptSpeaker::preloadAudio(const ZVRoute& route) {
    voice_.preloadAudio(route);
}

void DrivePromptSpeaker::say(const std::string& text) {
    if (onPrompt_) {
        onPrompt_(text);
    }
    voice_.say(text);
}
