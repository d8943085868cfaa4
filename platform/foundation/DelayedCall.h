#pragma once

#include <functional>
#include <memory>

// Calls aimed at a target after a delay on the main run loop, with the cancelling of every pending
// call for one target. A pending call does not keep its target alive; a gone target is not called.
class DelayedCall {
public:
    template <class Target>
    static void perform(const std::shared_ptr<Target>& target, double delay,
                        std::function<void(Target&)> action) {
        std::weak_ptr<Target> weakTarget = target;
        schedule(target.get(), delay, [weakTarget, action = std::move(action)] {
            if (auto strongTarget = weakTarget.lock()) {
                action(*strongTarget);
            }
        });
    }

    static void cancelPreviousPerformRequests(const void* target);

private:
    static void schedule(const void* target, double delay, std::function<void()> call);
};
