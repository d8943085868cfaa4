#include "platform/foundation/DelayedCall.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/Timer.h"

namespace {

struct PendingCalls {
    std::mutex mutex;
    std::multimap<const void*, std::weak_ptr<Timer>> byTarget;
};

PendingCalls& pendingCalls() {
    static auto* instance = new PendingCalls;
    return *instance;
}

void forget(const void* target, const Timer* timer) {
    auto& pending = pendingCalls();
    std::lock_guard lock(pending.mutex);
    auto [first, last] = pending.byTarget.equal_range(target);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second.lock().get() == timer) {
            pending.byTarget.erase(entry);
            return;
        }
    }
}

}  // namespace

void DelayedCall::schedule(const void* target, double delay, std::function<void()> call) {
    auto timer =
        Timer::scheduledTimer(delay, false, [target, call = std::move(call)](Timer& fired) {
            forget(target, &fired);
            call();
        });
    auto& pending = pendingCalls();
    std::lock_guard lock(pending.mutex);
    std::erase_if(pending.byTarget, [](const auto& entry) { return entry.second.expired(); });
    pending.byTarget.emplace(target, timer);
}

void DelayedCall::cancelPreviousPerformRequests(const void* target) {
    std::vector<std::shared_ptr<Timer>> cancelled;
    {
        auto& pending = pendingCalls();
        std::lock_guard lock(pending.mutex);
        auto [first, last] = pending.byTarget.equal_range(target);
        for (auto entry = first; entry != last; ++entry) {
            if (auto timer = entry->second.lock()) {
                cancelled.push_back(std::move(timer));
            }
        }
        pending.byTarget.erase(first, last);
    }
    for (const auto& timer : cancelled) {
        timer->invalidate();
    }
}
