#include "platform/foundation/DispatchQueue.h"

#include <future>

#include "platform/foundation/RunLoop.h"

DispatchQueue& DispatchQueue::main() {
    static auto* instance = new DispatchQueue(MainQueueTag{});
    return *instance;
}

DispatchQueue::DispatchQueue(MainQueueTag) : label_("main"), isMain_(true) {}

DispatchQueue::DispatchQueue(std::string label)
    : label_(std::move(label)), isMain_(false), thread_([this] { drain(); }) {}

DispatchQueue::~DispatchQueue() {
    if (isMain_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workArrived_.notify_all();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void DispatchQueue::async(std::function<void()> work) {
    if (isMain_) {
        RunLoop::main().post(std::move(work));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    workArrived_.notify_one();
}

void DispatchQueue::sync(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    async([&work, &done] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

bool DispatchQueue::isCurrent() const {
    return isMain_ ? RunLoop::isMainThread() : std::this_thread::get_id() == thread_.get_id();
}

void DispatchQueue::drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workArrived_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (work_.empty()) {
            return;
        }
        auto next = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        next();
        next = nullptr;  // its captures go before the lock is taken again
        lock.lock();
    }
}
