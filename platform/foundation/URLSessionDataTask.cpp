#include "platform/foundation/URLSessionDataTask.h"

#include "platform/foundation/URLSession.h"

URLSessionDataTask::URLSessionDataTask(SessionKey, URLSession& session, std::int64_t taskIdentifier,
                                       URLRequest request, CompletionHandler completionHandler)
    : session_(session),
      taskIdentifier_(taskIdentifier),
      request_(std::move(request)),
      completionHandler_(std::move(completionHandler)) {}

void URLSessionDataTask::resume() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::suspended) {
            return;
        }
        state_ = State::running;
    }
    session_.start(shared_from_this());
}

void URLSessionDataTask::cancel() {
    bool wasRunning = false;
    {
        std::lock_guard lock(mutex_);
        if (completionClaimed_ || state_ == State::completed) {
            return;
        }
        completionClaimed_ = true;
        wasRunning = state_ == State::running;
        state_ = State::canceling;
    }
    session_.cancel(shared_from_this(), wasRunning);
}

URLSessionDataTask::State URLSessionDataTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool URLSessionDataTask::claimCompletion() {
    std::lock_guard lock(mutex_);
    if (completionClaimed_) {
        return false;
    }
    completionClaimed_ = true;
    return true;
}

bool URLSessionDataTask::isCompletionClaimed() const {
    std::lock_guard lock(mutex_);
    return completionClaimed_;
}

void URLSessionDataTask::complete(std::optional<std::string> data,
                                  std::shared_ptr<const HTTPURLResponse> response,
                                  std::optional<NSError> error) {
    CompletionHandler handler;
    {
        std::lock_guard lock(mutex_);
        state_ = State::completed;
        handler = std::move(completionHandler_);
        completionHandler_ = nullptr;
    }
    // The handler goes with this call, and with it anything it captured (often this task).
    if (handler) {
        handler(std::move(data), std::move(response), std::move(error));
    }
}
