#pragma once

#include <memory>

// Keeps the screen awake, and lets it sleep again at once or after a delay. A later switch-off
// cancels every delayed switch-on still pending, so a navigation screen that follows another
// within the delay keeps the device awake without a gap. Main thread only.
class ZVIdleTimer : public std::enable_shared_from_this<ZVIdleTimer> {
public:
    // The one instance, made on first use and kept for the process.
    static std::shared_ptr<ZVIdleTimer> shared();
    // A further instance (hosts use shared()); delayed switch-ons are aimed at the instance.
    static std::shared_ptr<ZVIdleTimer> create();

    // Screen sleep off; every pending switch-on aimed at this instance is cancelled.
    void disableIdleTimer();
    // Screen sleep on after the interval in seconds, or at once when it is not positive (a
    // switch-on still pending then stays pending).
    void enableIdleTimer(double afterTimeInterval = 0);

private:
    ZVIdleTimer() = default;
};
