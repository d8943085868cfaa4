#include "core/ZVBaseService.h"

#include <mutex>
#include <thread>

#include "core/ZVConfiguration.h"
#include "core/ZVConfigurationRequest.h"

namespace {

// Tells the task started inside a service call (which the call gives back) from one started
// later, on another thread or after the call has returned.
class CallTaskHolder {
public:
    void offer(std::shared_ptr<URLSessionDataTask> task) {
        std::lock_guard lock(mutex_);
        if (callOpen_ && std::this_thread::get_id() == caller_) {
            task_ = std::move(task);
        }
    }

    std::shared_ptr<URLSessionDataTask> close() {
        std::lock_guard lock(mutex_);
        callOpen_ = false;
        return std::move(task_);
    }

private:
    std::mutex mutex_;
    const std::thread::id caller_ = std::this_thread::get_id();
    bool callOpen_ = true;
    std::shared_ptr<URLSessionDataTask> task_;
};

}  // namespace

URLSession& ZVBaseService::sharedSession() {
    return URLSession::shared();
}

void ZVBaseService::loadConfiguration(std::function<void()> completionHandler) {
    ZVConfiguration::get(std::make_shared<ZVConfigurationRequest>(),
                         [completionHandler = std::move(completionHandler)](
                             const std::shared_ptr<ZVConfigurationResponse>&) {
                             if (completionHandler) {
                                 completionHandler();
                             }
                         });
}

std::shared_ptr<URLSessionDataTask> ZVBaseService::sendAfterConfiguration(
    std::shared_ptr<ZVBaseRequest> request, RequestForm form, ExchangeHandler handler) {
    auto holder = std::make_shared<CallTaskHolder>();
    loadConfiguration([holder, request = std::move(request), form, handler = std::move(handler)] {
        holder->offer(startDataTask(request, form, handler));
    });
    return holder->close();
}

std::shared_ptr<URLSessionDataTask> ZVBaseService::startDataTask(
    const std::shared_ptr<ZVBaseRequest>& request, RequestForm form, ExchangeHandler handler) {
    auto urlRequest = form == RequestForm::get ? request->request() : request->postRequest();
    if (!urlRequest) {
        ZVBaseResponse::Exchange unsent;
        unsent.request = request;
        unsent.error = NSError::urlError(NSURLErrorBadURL);
        unsent.wasSent = false;
        handler(std::move(unsent));
        return nullptr;
    }
    // The task holds its completion until it has run, so the completion holds the task weakly.
    auto startedTask = std::make_shared<std::weak_ptr<URLSessionDataTask>>();
    auto task = sharedSession().dataTask(
        std::move(*urlRequest),
        [startedTask, request, handler = std::move(handler)](
            std::optional<std::string> data, std::shared_ptr<const HTTPURLResponse> response,
            std::optional<NSError> error) {
            handler(ZVBaseResponse::Exchange{std::move(data), request, std::move(response),
                                             std::move(error), startedTask->lock()});
        });
    *startedTask = task;
    task->resume();
    return task;
}
