#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// A serial queue: closures run one at a time, in order. The main queue runs them on the main run
// loop; any other queue has a thread of its own, which it joins when destroyed, after the closures
// already queued have run.
class DispatchQueue {
public:
    static DispatchQueue& main();

    explicit DispatchQueue(std::string label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(std::function<void()> work);
    // Runs the closure on the queue and waits for it; run inline when already on this queue.
    void sync(const std::function<void()>& work);
    bool isCurrent() const;
    const std::string& label() const { return label_; }

private:
    struct MainQueueTag {};
    explicit DispatchQueue(MainQueueTag);
    void drain();

    const std::string label_;
    const bool isMain_;
    std::mutex mutex_;
    std::condition_variable workArrived_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};
