#include "platform/foundation/RunLoop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "platform/foundation/Timer.h"

RunLoop& RunLoop::main() {
    static auto* instance = new RunLoop;  // lives for the process: other threads may post at exit
    return *instance;
}

bool RunLoop::isMainThread() {
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

RunLoop::RunLoop() {
    Clock::setAdvanceListener([this] { wakeUp(); });
}

void RunLoop::run() {
    while (runOneStep(std::chrono::steady_clock::time_point::max()) != StepResult::stopped) {
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wakeUpSignal_.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, Seconds timeout) {
    auto deadline = std::chrono::steady_clock::time_point::max();
    if (timeout < Seconds(24.0 * 3600.0)) {
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    }
    while (!predicate()) {
        if (runOneStep(deadline) != StepResult::ranWork) {
            return predicate();
        }
    }
    return true;
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wakeUpSignal_.notify_all();
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    {
        std::lock_guard lock(mutex_);
        timers_.push_back(timer);
    }
    wakeUpSignal_.notify_all();
}

void RunLoop::unschedule(const Timer* timer) {
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [timer](const auto& scheduled) { return scheduled.get() == timer; });
}

void RunLoop::wakeUp() {
    { std::lock_guard lock(mutex_); }
    wakeUpSignal_.notify_all();
}

RunLoop::StepResult RunLoop::runOneStep(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopRequested_) {
            stopRequested_ = false;
            return StepResult::stopped;
        }
        if (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            return StepResult::ranWork;
        }
        auto clock = Clock::current();
        if (auto timer = takeDueTimer(clock->monotonicNow())) {
            lock.unlock();
            timer->fireFromRunLoop();
            return StepResult::ranWork;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return StepResult::timedOut;
        }
        wakeUpSignal_.wait_until(lock, wakeUpTime(deadline, *clock));
    }
}

std::shared_ptr<Timer> RunLoop::takeDueTimer(Clock::MonotonicTime now) {
    auto earliest = std::min_element(
        timers_.begin(), timers_.end(),
        [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
    if (earliest == timers_.end() || (*earliest)->fireDate() > now) {
        return nullptr;
    }
    auto timer = *earliest;
    if (timer->repeats()) {
        timer->moveFireDatePast(now);
    } else {
        timers_.erase(earliest);
    }
    return timer;
}

std::chrono::steady_clock::time_point RunLoop::wakeUpTime(
    std::chrono::steady_clock::time_point deadline, const Clock& clock) const {
    if (timers_.empty() || !clock.runsOnItsOwn()) {
        return deadline;
    }
    auto earliest = std::min_element(
        timers_.begin(), timers_.end(),
        [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
    auto untilFire = (*earliest)->fireDate() - clock.monotonicNow();
    return std::min(deadline, std::chrono::steady_clock::now() + untilFire);
}
