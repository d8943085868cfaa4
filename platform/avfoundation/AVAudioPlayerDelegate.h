#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSError.h"

class AVAudioPlayer;

// What a player tells its delegate, always on the main thread. Both calls are optional.
class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;

    virtual void audioPlayerDidFinishPlaying(const std::shared_ptr<AVAudioPlayer>& player,
                                             bool successfully) {
        (void)player;
        (void)successfully;
    }
    virtual void audioPlayerDecodeErrorDidOccur(const std::shared_ptr<AVAudioPlayer>& player,
                                                const std::optional<NSError>& error) {
        (void)player;
        (void)error;
    }
};
