#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// The source of "now" for timers and dates. Tests replace it with a ManualClock so that timers
// fire and dates move without waiting.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using MonotonicTime = std::chrono::steady_clock::time_point;
    using Seconds = std::chrono::duration<double>;

    virtual ~Clock() = default;

    virtual WallTime now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;
    // False for a clock that moves only when told to: the run loop then never sleeps on it.
    virtual bool runsOnItsOwn() const = 0;

    static std::shared_ptr<Clock> current();
    // nullptr puts the system clock back.
    static void replace(std::shared_ptr<Clock> clock);
    // Called with no lock held whenever a manual clock moves, so a waiting run loop wakes up.
    static void setAdvanceListener(std::function<void()> listener);

protected:
    static void notifyAdvanced();
};

class SystemClock final : public Clock {
public:
    WallTime now() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
    bool runsOnItsOwn() const override { return true; }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(WallTime start = std::chrono::system_clock::now());

    WallTime now() const override;
    MonotonicTime monotonicNow() const override;
    bool runsOnItsOwn() const override { return false; }

    void advance(Seconds interval);

private:
    mutable std::mutex mutex_;
    WallTime wallNow_;
    MonotonicTime monotonicNow_;
};
