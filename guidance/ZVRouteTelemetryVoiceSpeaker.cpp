#include "guidance/ZVRouteTelemetryVoiceSpeaker.h"

#include "guidance/ZVRouteAudioPreload.h"
#include "guidance/ZVVoiceSynthesis.h"

void ZVRouteTelemetryVoiceSpeaker::preloadAudio(const ZVRoute& route) {
    ::preloadAudio(route);
}

void ZVRouteTelemetryVoiceSpeaker::say(const std::string& text) {
    if (const auto speaker = ZVVoiceSynthesis::shared()) {
        speaker->say(text, true, nullptr);
    }
}
