#pragma once

#include <memory>
#include <string>

class ZVRoute;

// What a route telemetry needs of the voice prompt speaker: preloading its route's prompts when
// it is created, and speaking a point's prompts (saved in the cache) when the point is reached.
class ZVRouteTelemetrySpeaker {
public:
    virtual ~ZVRouteTelemetrySpeaker() = default;

    virtual void preloadAudio(const ZVRoute& route) = 0;
    virtual void say(const std::string& text) = 0;
};
