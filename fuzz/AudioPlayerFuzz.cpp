// Any bytes to the audio player, as a speech answer reaches it: made (the start is decoded),
// then played for a moment at a changed tempo into a sink that keeps no pace, and stopped.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/foundation/RunLoop.h"

namespace {

constexpr auto kPlayingTime = std::chrono::milliseconds(100);

class FinishFlag : public AVAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(const std::shared_ptr<AVAudioPlayer>&, bool) override {
        called = true;
    }
    void audioPlayerDecodeErrorDidOccur(const std::shared_ptr<AVAudioPlayer>&,
                                        const std::optional<NSError>&) override {
        called = true;
    }
    bool called = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool sinkSet = (AVAudioPlayer::setAudioSink("fakesink sync=false"), true);
    (void)sinkSet;

    std::optional<NSError> error;
    auto player = AVAudioPlayer::make(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!player) {
        return 0;
    }
    auto delegate = std::make_shared<FinishFlag>();
    player->setDelegate(delegate);
    player->duration();
    player->setEnableRate(true);
    player->setRate(1.5f);
    player->setVolume(0.5f);
    if (player->play()) {
        RunLoop::main().runUntil([&] { return delegate->called; }, kPlayingTime);
    }
    player->stop();
    return 0;
}
