#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSessionDataTask.h"

// The userInfo key under which URL-loading errors name the address that failed.
inline const std::string NSURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";

// HTTP and HTTPS exchanges over libcurl. One network thread drives every transfer of the session;
// completions run one at a time on the session's own serial callback queue, never on the main
// thread. A redirect is followed only within its origin (scheme, host and port); one to another
// origin ends the task with the redirect itself, so headers meant for one server never reach
// another. Bodies beyond the session's limit, and headers beyond a fixed one, end the task with
// an error and are dropped.
class URLSession {
public:
    using CompletionHandler = URLSessionDataTask::CompletionHandler;

    struct DataTaskResult {
        std::optional<std::string> data;
        std::shared_ptr<const HTTPURLResponse> response;
        std::optional<NSError> error;
    };

    static constexpr std::size_t defaultMaximumResponseBodyLength = 32 << 20;

    // The process's one session. Its memory stays for the process, but it stops when the process
    // exits, before the statics made ahead of it are destroyed: its network thread is joined, the
    // completion running then is waited for and no completion runs afterwards.
    static URLSession& shared();

    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    // A suspended task; resume() starts it.
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request,
                                                 CompletionHandler completionHandler);

    // Runs a task and blocks the calling thread until its completion has run. On the callback
    // queue itself, which that completion needs, it refuses at once: nothing is sent, and the
    // result holds NSURLErrorCancelled.
    DataTaskResult synchronousDataTask(URLRequest request);

    DispatchQueue& callbackQueue() { return callbackQueue_; }

    // Bytes of body a reply may bring (after decoding); a longer one ends its task with
    // NSURLErrorDataLengthExceedsMaximum, without the body. Applies to tasks resumed afterwards.
    std::size_t maximumResponseBodyLength() const { return maximumResponseBodyLength_; }
    void setMaximumResponseBodyLength(std::size_t bytes) { maximumResponseBodyLength_ = bytes; }

private:
    friend class URLSessionDataTask;
    struct Transfer;
    struct Command {
        enum class Kind { start, cancel };
        Kind kind;
        std::shared_ptr<URLSessionDataTask> task;
    };

    URLSession();
    void stop();

    // From any thread, on behalf of a task.
    void start(std::shared_ptr<URLSessionDataTask> task);
    void cancel(std::shared_ptr<URLSessionDataTask> task, bool wasRunning);
    void deliver(std::shared_ptr<URLSessionDataTask> task, DataTaskResult result);
    void post(Command command);

    // On the network thread.
    void runNetworkThread();
    void takeCommands();
    void startTransfer(const std::shared_ptr<URLSessionDataTask>& task);
    void dropTransfer(std::int64_t taskIdentifier);
    void finishDoneTransfers();
    // Restarts a transfer at a redirect's target when the session follows it there.
    bool followRedirect(Transfer& transfer);

    std::atomic<std::int64_t> nextTaskIdentifier_{1};
    std::atomic<std::size_t> maximumResponseBodyLength_{defaultMaximumResponseBodyLength};
    std::atomic<bool> stopped_{false};
    DispatchQueue callbackQueue_;
    void* multi_;  // the curl multi handle, used on the network thread only (and to wake it)
    std::mutex commandsMutex_;
    std::deque<Command> commands_;
    std::unordered_map<std::int64_t, std::unique_ptr<Transfer>> transfers_;
    std::thread networkThread_;
};
