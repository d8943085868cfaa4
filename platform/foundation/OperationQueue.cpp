#include "platform/foundation/OperationQueue.h"

#include <algorithm>

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : maxConcurrent_(std::max(1, maxConcurrentOperationCount)) {}

OperationQueue::~OperationQueue() {
    waitUntilAllOperationsAreFinished();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void OperationQueue::addOperation(std::function<void()> operation) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(operation));
        // Workers are started on demand, never more than the limit.
        if (static_cast<int>(workers_.size()) < maxConcurrent_ &&
            static_cast<int>(workers_.size()) < running_ + static_cast<int>(waiting_.size())) {
            workers_.emplace_back([this] { work(); });
        }
    }
    changed_.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

int OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return running_ + static_cast<int>(waiting_.size());
}

void OperationQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            return;
        }
        auto operation = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        operation();
        operation = nullptr;  // its captures go before the lock is taken again
        lock.lock();
        --running_;
        changed_.notify_all();
    }
}
