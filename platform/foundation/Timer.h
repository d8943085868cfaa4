#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Clock.h"

// A one-shot or repeating timer on the main run loop. The run loop holds a scheduled timer until
// it is invalidated (or, for a one-shot timer, has fired); a timer aimed at a target holds the
// target weakly and invalidates itself once the target is gone.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);

    template <class Target>
    static std::shared_ptr<Timer> scheduledTimer(double interval,
                                                 const std::shared_ptr<Target>& target,
                                                 void (Target::*action)(Timer&), bool repeats) {
        std::weak_ptr<Target> weakTarget = target;
        return scheduledTimer(interval, repeats, [weakTarget, action](Timer& timer) {
            if (auto strongTarget = weakTarget.lock()) {
                ((*strongTarget).*action)(timer);
            } else {
                timer.invalidate();
            }
        });
    }

    Timer(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // Guarded by the run loop, which alone moves it.
    Clock::MonotonicTime fireDate() const { return fireDate_; }

private:
    friend class RunLoop;

    void fireFromRunLoop();
    void moveFireDatePast(Clock::MonotonicTime now);

    const double interval_;
    const bool repeats_;
    std::atomic<bool> valid_{true};
    Clock::MonotonicTime fireDate_;
    mutable std::mutex blockMutex_;
    Block block_;
};
