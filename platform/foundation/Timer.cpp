#include "platform/foundation/Timer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace {

Clock::MonotonicTime::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::MonotonicTime::duration>(
        std::chrono::duration<double>(seconds));
}

}  // namespace

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    RunLoop::main().schedule(timer);
    return timer;
}

// A repeating timer with no interval would spin the run loop; the platform makes it 0.1 ms.
Timer::Timer(double interval, bool repeats, Block block)
    : interval_(repeats ? std::max(interval, 0.0001) : std::max(interval, 0.0)),
      repeats_(repeats),
      fireDate_(Clock::current()->monotonicNow() + toDuration(interval_)),
      block_(std::move(block)) {}

void Timer::invalidate() {
    if (!valid_.exchange(false)) {
        return;
    }
    RunLoop::main().unschedule(this);
    Block released;
    std::lock_guard lock(blockMutex_);
    std::swap(released, block_);
}

void Timer::fireFromRunLoop() {
    if (!valid_) {
        return;
    }
    auto keepAlive = shared_from_this();
    Block block;
    {
        std::lock_guard lock(blockMutex_);
        block = block_;
    }
    if (block) {
        block(*this);
    }
    if (!repeats_) {
        invalidate();
    }
}

// Missed fires are skipped, as on the platform: the next fire is the first one after now.
void Timer::moveFireDatePast(Clock::MonotonicTime now) {
    auto step = toDuration(interval_);
    fireDate_ += step;
    if (fireDate_ <= now) {
        auto missed = (now - fireDate_) / step + 1;
        fireDate_ += step * missed;
    }
}
