#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Clock.h"

class Timer;

// The main run loop: the one thread on which the kit's main-thread work happens. Closures posted
// from any thread and the timers scheduled on it run here, one at a time, in order.
class RunLoop {
public:
    using Seconds = std::chrono::duration<double>;

    static RunLoop& main();
    // The process's initial thread is the main thread, as on the phone platform.
    static bool isMainThread();

    // Runs until stop() is called.
    void run();
    void stop();
    // Runs until the predicate holds or the timeout (real time) passes; gives the predicate's
    // last value. The predicate is checked before each piece of work.
    bool runUntil(const std::function<bool()>& predicate,
                  Seconds timeout = Seconds(std::numeric_limits<double>::infinity()));

    void post(std::function<void()> task);

    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(const Timer* timer);

private:
    RunLoop();

    enum class StepResult { ranWork, stopped, timedOut };
    StepResult runOneStep(std::chrono::steady_clock::time_point deadline);
    std::shared_ptr<Timer> takeDueTimer(Clock::MonotonicTime now);
    std::chrono::steady_clock::time_point wakeUpTime(std::chrono::steady_clock::time_point deadline,
                                                     const Clock& clock) const;
    void wakeUp();

    mutable std::mutex mutex_;
    std::condition_variable wakeUpSignal_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::shared_ptr<Timer>> timers_;
    bool stopRequested_ = false;
};
