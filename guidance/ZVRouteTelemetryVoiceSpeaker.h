#pragma once

#include "guidance/ZVRouteTelemetrySpeaker.h"

// The telemetry's default speaker: the kit's voice prompt speaker.
class ZVRouteTelemetryVoiceSpeaker : public ZVRouteTelemetrySpeaker {
public:
    void preloadAudio(const ZVRoute& route) override;
    void say(const std::string& text) override;
};
