#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/URLRequest.h"

class URLSession;

// One exchange of a URL session. It starts suspended; its completion runs exactly once, on the
// session's callback queue, after the reply, a failure or a cancel.
class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
public:
    // The body is absent after a transport failure and empty for a reply without bytes.
    using CompletionHandler = std::function<void(std::optional<std::string> data,
                                                 std::shared_ptr<const HTTPURLResponse> response,
                                                 std::optional<NSError> error)>;

    enum class State { running, suspended, canceling, completed };

    // Only a session makes tasks; the key keeps the constructor out of other hands.
    class SessionKey {
        friend class URLSession;
        SessionKey() = default;
    };
    URLSessionDataTask(SessionKey, URLSession& session, std::int64_t taskIdentifier,
                       URLRequest request, CompletionHandler completionHandler);
    URLSessionDataTask(const URLSessionDataTask&) = delete;
    URLSessionDataTask& operator=(const URLSessionDataTask&) = delete;

    // Starts a suspended task; does nothing otherwise.
    void resume();
    // Ends a task that has not completed with NSURLErrorCancelled, no body and no response.
    void cancel();

    State state() const;
    const URLRequest& originalRequest() const { return request_; }
    std::int64_t taskIdentifier() const { return taskIdentifier_; }

private:
    friend class URLSession;

    // The first of the network's outcome and a cancel to claim the task delivers it.
    bool claimCompletion();
    bool isCompletionClaimed() const;
    // On the callback queue.
    void complete(std::optional<std::string> data, std::shared_ptr<const HTTPURLResponse> response,
                  std::optional<NSError> error);

    URLSession& session_;
    const std::int64_t taskIdentifier_;
    const URLRequest request_;
    mutable std::mutex mutex_;
    CompletionHandler completionHandler_;
    State state_ = State::suspended;
    bool completionClaimed_ = false;
};
