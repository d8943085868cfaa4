#pragma once

#include <functional>
#include <string>

#include "guidance/ZVRouteTelemetryVoiceSpeaker.h"

// The route telemetry's speaker during a drive: the kit's voice prompt speaker, telling the drive
// about every prompt it is handed.
class DrivePromptSpeaker : public ZVRouteTelemetrySpeaker {
public:
    using PromptHandler = std::function<void(const std::string&)>;

    explicit DrivePromptSpeaker(PromptHandler onPrompt);

    void preloadAudio(const ZVRoute& route) override;
    // Tells the drive, then speaks.
    void say(const std::string& text) override;

private:
    PromptHandler onPrompt_;
    ZVRouteTelemetryVoiceSpeaker voice_;
};
