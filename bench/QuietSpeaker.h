#pragma once

#include <string>

#include "guidance/ZVRouteTelemetrySpeaker.h"

// Keeps the telemetry's speech out of what a benchmark measures.
class QuietSpeaker : public ZVRouteTelemetrySpeaker {
public:
    void preloadAudio(const ZVRoute&) override {}
    void say(const std::string&) override {}
};
