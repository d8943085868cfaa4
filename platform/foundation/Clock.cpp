#include "platform/foundation/Clock.h"

#include <mutex>

namespace {

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    std::function<void()> advanceListener;
};

ClockSlot& slot() {
    static auto* instance = new ClockSlot;  // lives for the process: timers may read it at exit
    return *instance;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() {
    std::lock_guard lock(slot().mutex);
    return slot().clock;
}

void Clock::replace(std::shared_ptr<Clock> clock) {
    {
        std::lock_guard lock(slot().mutex);
        slot().clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    }
    notifyAdvanced();
}

void Clock::setAdvanceListener(std::function<void()> listener) {
    std::lock_guard lock(slot().mutex);
    slot().advanceListener = std::move(listener);
}

void Clock::notifyAdvanced() {
    std::function<void()> listener;
    {
        std::lock_guard lock(slot().mutex);
        listener = slot().advanceListener;
    }
    if (listener) {
        listener();
    }
}

ManualClock::ManualClock(WallTime start)
    : wallNow_(start), monotonicNow_(std::chrono::steady_clock::now()) {}

Clock::WallTime ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return wallNow_;
}

Clock::MonotonicTime ManualClock::monotonicNow() const {
    std::lock_guard lock(mutex_);
    return monotonicNow_;
}

void ManualClock::advance(Seconds interval) {
    {
        std::lock_guard lock(mutex_);
        auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(interval);
        wallNow_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
        monotonicNow_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
    }
    notifyAdvanced();
}
