#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/avfoundation/AVAudioPlayerDelegate.h"
#include "platform/avfoundation/AVError.h"
#include "platform/avfoundation/AudioPlaybackPipeline.h"
#include "platform/foundation/NSError.h"

// Plays audio bytes held in memory (WAV, MP3, Ogg Vorbis and whatever else GStreamer decodes).
// Use it from the main thread; its delegate is called there, never after stop() and never once
// the player is gone.
class AVAudioPlayer : public std::enable_shared_from_this<AVAudioPlayer> {
public:
    // The null output: takes the audio at its real pace and plays it nowhere.
    static inline const std::string nullAudioSink = "fakesink sync=true";
    static inline const std::string audioSinkEnvironmentVariable = "ZELVANO_AUDIO_SINK";

    // Decodes the start of the bytes before it returns, so bytes that are not audio give nullptr
    // and the reason in error (when error is given).
    static std::shared_ptr<AVAudioPlayer> make(std::string data,
                                               std::optional<NSError>* error = nullptr);

    // The output of players made afterwards, as a GStreamer bin description. Unset (nullopt):
    // $ZELVANO_AUDIO_SINK when set, else autoaudiosink when the machine has an audio output,
    // else nullAudioSink.
    static void setAudioSink(std::optional<std::string> description);
    static std::string audioSink();

    ~AVAudioPlayer();
    AVAudioPlayer(const AVAudioPlayer&) = delete;
    AVAudioPlayer& operator=(const AVAudioPlayer&) = delete;

    std::shared_ptr<AVAudioPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AVAudioPlayerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Seconds of audio; 0 when the bytes do not say.
    double duration() const { return pipeline_->duration(); }
    // The audio is decoded and waiting from the moment the player exists.
    bool prepareToPlay() const { return !failed_; }
    // Whether playback started; a player that failed while playing does not start again.
    bool play();
    // Halts playback where it is (play() resumes there); no callback follows.
    void stop();
    bool isPlaying() const { return playing_; }

    // Tempo factor, 0.5 to 2.0, pitch kept; applied only while enableRate is on.
    float rate() const { return rate_; }
    void setRate(float rate);
    bool enableRate() const { return enableRate_; }
    void setEnableRate(bool enableRate);

    // 0.0 to 1.0.
    float volume() const { return volume_; }
    void setVolume(float volume);

private:
    struct PrivateTag {};

public:
    explicit AVAudioPlayer(PrivateTag);

private:
    double effectiveRate() const { return enableRate_ ? rate_ : 1.0; }
    void applyRateWhilePlaying();
    void handlePipelineEvent(std::uint64_t generation, AudioPlaybackPipeline::Event event,
                             const std::optional<NSError>& error);

    std::unique_ptr<AudioPlaybackPipeline> pipeline_;
    // Playback runs are numbered, so that the end of an earlier run is never reported.
    std::shared_ptr<std::atomic<std::uint64_t>> generation_ =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::weak_ptr<AVAudioPlayerDelegate> delegate_;
    float rate_ = 1.0f;
    bool enableRate_ = false;
    float volume_ = 1.0f;
    double appliedRate_ = 1.0;
    bool playing_ = false;
    bool atStart_ = true;
    bool failed_ = false;
};
