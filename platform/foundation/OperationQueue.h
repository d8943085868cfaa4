#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs operations on background threads, at most maxConcurrentOperationCount at once, in the order
// they were added. Destroying the queue waits for the operations already added.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrentOperationCount);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::function<void()> operation);
    void waitUntilAllOperationsAreFinished();
    int maxConcurrentOperationCount() const { return maxConcurrent_; }
    // Operations added and not yet finished.
    int operationCount() const;

private:
    void work();

    const int maxConcurrent_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> waiting_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
