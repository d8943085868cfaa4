#pragma once

#include <memory>

#include "platform/foundation/Notification.h"

// Keeps the voice prompt speaker quiet while the audio session is interrupted: pauses it when an
// interruption begins and resumes it when one ends. Route changes are observed and ignored.
class ZVSoundManager : public std::enable_shared_from_this<ZVSoundManager> {
public:
    // Made on first use, thread-safely; observes from then on, for the life of the process.
    static const std::shared_ptr<ZVSoundManager>& shared();

    void handleRouteChange(const Notification& notification);
    // Pauses or resumes the speaker that is shared at that moment, on the main thread.
    void handleInterruption(const Notification& notification);

private:
    ZVSoundManager() = default;
    void observe();
};
