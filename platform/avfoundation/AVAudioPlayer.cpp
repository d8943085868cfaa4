#include "platform/avfoundation/AVAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ProcessInfo.h"

namespace {

constexpr float minimumRate = 0.5f;
constexpr float maximumRate = 2.0f;

struct SinkSetting {
    std::mutex mutex;
    std::optional<std::string> description;
};

SinkSetting& sinkSetting() {
    static auto* setting = new SinkSetting;  // players may be made from any thread until exit
    return *setting;
}

}  // namespace

AVAudioPlayer::AVAudioPlayer(PrivateTag) {}

AVAudioPlayer::~AVAudioPlayer() = default;

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::make(std::string data,
                                                   std::optional<NSError>* error) {
    auto player = std::make_shared<AVAudioPlayer>(PrivateTag{});
    std::weak_ptr<AVAudioPlayer> weakPlayer = player;
    auto generation = player->generation_;
    auto onEvent = [weakPlayer, generation](AudioPlaybackPipeline::Event event,
                                            const std::optional<NSError>& failure) {
        const std::uint64_t run = generation->load();
        DispatchQueue::main().async([weakPlayer, run, event, failure] {
            if (auto strongPlayer = weakPlayer.lock()) {
                strongPlayer->handlePipelineEvent(run, event, failure);
            }
        });
    };
    player->pipeline_ =
        AudioPlaybackPipeline::create(std::move(data), audioSink(), std::move(onEvent), error);
    if (!player->pipeline_) {
        return nullptr;
    }
    return player;
}

void AVAudioPlayer::setAudioSink(std::optional<std::string> description) {
    auto& setting = sinkSetting();
    std::lock_guard lock(setting.mutex);
    setting.description = std::move(description);
}

std::string AVAudioPlayer::audioSink() {
    {
        auto& setting = sinkSetting();
        std::lock_guard lock(setting.mutex);
        if (setting.description) {
            return *setting.description;
        }
    }
    if (auto fromEnvironment = ProcessInfo::environmentValue(audioSinkEnvironmentVariable);
        !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    return AudioPlaybackPipeline::systemHasAudioOutput() ? "autoaudiosink" : nullAudioSink;
}

bool AVAudioPlayer::play() {
    if (failed_) {
        return false;
    }
    if (playing_) {
        return true;
    }
    // The flushing seek sends the audio decoded while waiting through the rate and volume set
    // since then. From the start unless resuming after stop(): a waiting pipeline reports the
    // end of its first buffer as its position.
    const double rate = effectiveRate();
    pipeline_->pause();
    if (!pipeline_->seek(rate, atStart_)) {
        return false;
    }
    appliedRate_ = rate;
    atStart_ = false;
    // Numbered after the seek: an end reported by the run before it is left undelivered.
    generation_->fetch_add(1);
    if (!pipeline_->play()) {
        return false;
    }
    playing_ = true;
    return true;
}

void AVAudioPlayer::stop() {
    generation_->fetch_add(1);
    playing_ = false;
    pipeline_->pause();
}

void AVAudioPlayer::setRate(float rate) {
    if (std::isnan(rate)) {
        return;
    }
    rate_ = std::clamp(rate, minimumRate, maximumRate);
    applyRateWhilePlaying();
}

void AVAudioPlayer::setEnableRate(bool enableRate) {
    enableRate_ = enableRate;
    applyRateWhilePlaying();
}

void AVAudioPlayer::setVolume(float volume) {
    if (std::isnan(volume)) {
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    pipeline_->setVolume(volume_);
}

void AVAudioPlayer::applyRateWhilePlaying() {
    const double rate = effectiveRate();
    if (playing_ && rate != appliedRate_ && pipeline_->seek(rate, false)) {
        appliedRate_ = rate;
    }
}

void AVAudioPlayer::handlePipelineEvent(std::uint64_t generation,
                                        AudioPlaybackPipeline::Event event,
                                        const std::optional<NSError>& error) {
    if (generation != generation_->load() || !playing_) {
        return;
    }
    playing_ = false;
    atStart_ = true;
    failed_ = event == AudioPlaybackPipeline::Event::failed;
    auto self = shared_from_this();  // the delegate may release the player
    auto delegate = delegate_.lock();
    if (!delegate) {
        return;
    }
    if (failed_) {
        delegate->audioPlayerDecodeErrorDidOccur(self, error);
    } else {
        delegate->audioPlayerDidFinishPlaying(self, true);
    }
}
