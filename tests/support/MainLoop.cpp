#include "tests/support/MainLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"

bool pumpMainLoopUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    return RunLoop::main().runUntil(condition, RunLoop::Seconds(timeoutSeconds));
}

void drainMainLoop() {
    RunLoop::main().runUntil([] { return false; }, RunLoop::Seconds(0));
}

ScopedManualClock::ScopedManualClock() : clock_(std::make_shared<ManualClock>()) {
    Clock::replace(clock_);
}

ScopedManualClock::~ScopedManualClock() {
    Clock::replace(nullptr);
}

void ScopedManualClock::advance(double seconds, double step) {
    // Whole nanoseconds, so that many small steps add up to exactly the interval asked for.
    const auto total = std::llround(seconds * 1e9);
    const auto stride = std::max<long long>(1, std::llround(step * 1e9));
    drainMainLoop();
    for (long long moved = 0; moved < total;) {
        auto next = std::min(total, moved + stride);
        clock_->advance(std::chrono::nanoseconds(next - moved));
        moved = next;
        drainMainLoop();
    }
}
