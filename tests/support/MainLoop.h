#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"

// Pumps the main run loop until the condition holds; false when it still does not after the
// timeout (real time).
bool pumpMainLoopUntil(const std::function<bool()>& condition, double timeoutSeconds = 10.0);

// Runs the work that is already due on the main run loop, without waiting for more.
void drainMainLoop();

// Replaces the clock for one test and puts the system clock back afterwards.
class ScopedManualClock {
public:
    ScopedManualClock();
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    ManualClock& clock() { return *clock_; }
    // Moves the clock in steps, running the main loop's due work after each one.
    void advance(double seconds, double step = 0.05);

private:
    std::shared_ptr<ManualClock> clock_;
};
