#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"

struct AudioPlaybackPipelineParts;

// One GStreamer pipeline that plays audio bytes held in memory: the bytes are decoded, their
// tempo scaled (pitch kept) and their volume applied before they reach the sink. It is built and
// prerolled in create(), so that bytes that are not audio fail there. Not itself thread-safe: use
// one instance from one thread at a time.
class AudioPlaybackPipeline {
public:
    enum class Event { finished, failed };
    // Called on one of GStreamer's streaming threads; must not call back into the pipeline.
    using EventHandler = std::function<void(Event, const std::optional<NSError>&)>;

    // sinkDescription: a GStreamer bin description ("autoaudiosink", "fakesink sync=true").
    // Events raised while prerolling become the error of create(), not events.
    static std::unique_ptr<AudioPlaybackPipeline> create(std::string data,
                                                         const std::string& sinkDescription,
                                                         EventHandler eventHandler,
                                                         std::optional<NSError>* error);
    ~AudioPlaybackPipeline();
    AudioPlaybackPipeline(const AudioPlaybackPipeline&) = delete;
    AudioPlaybackPipeline& operator=(const AudioPlaybackPipeline&) = delete;

    // Whether autoaudiosink finds a real output on this machine (probed once per process).
    static bool systemHasAudioOutput();

    // Seconds; 0 while unknown (a short MP3 without a header tells it only once parsed).
    double duration() const;
    bool play();
    void pause();
    // Flushing seek at the given rate, from the start or from the current position.
    bool seek(double rate, bool fromStart);
    void setVolume(double volume);

private:
    explicit AudioPlaybackPipeline(std::shared_ptr<AudioPlaybackPipelineParts> parts);
    bool preroll(std::optional<NSError>* error);
    double currentPosition() const;

    std::shared_ptr<AudioPlaybackPipelineParts> parts_;
};
