#include "core/ZVConfiguration.h"

#include <mutex>
#include <vector>

#include "core/ZVBackendless.h"
#include "core/ZVLoginRequest.h"
#include "core/ZVLoginResponse.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// The gate's state. Checking and registering a waiting call, and caching and taking the waiting
// calls, happen under one lock; the waiting calls run after it is released, since they may call
// the gate again.
struct Gate {
    std::mutex mutex;
    std::shared_ptr<ZVConfigurationResponse> cachedResponse;
    bool isLoading = false;
    std::vector<ZVConfiguration::CompletionHandler> waiters;
    // Counts resets, so that a load begun before one cannot finish after it.
    std::uint64_t generation = 0;
};

Gate& gate() {
    static Gate instance;
    return instance;
}

bool isUsable(const ZVConfigurationResponse& response) {
    return !response.error() && response.json() && response.json()->object().has_value();
}

std::shared_ptr<ZVConfigurationResponse> unsentFailure(
    std::shared_ptr<ZVConfigurationRequest> request) {
    return ZVBaseResponse::makeUnsent<ZVConfigurationResponse>(std::move(request),
                                                               NSError::urlError(NSURLErrorBadURL));
}

}  // namespace

std::shared_ptr<ZVConfigurationResponse> ZVConfiguration::cachedResponse() {
    std::lock_guard lock(gate().mutex);
    return gate().cachedResponse;
}

std::shared_ptr<URLSessionDataTask> ZVConfiguration::get(CompletionHandler completionHandler) {
    return get(std::make_shared<ZVConfigurationRequest>(), std::move(completionHandler));
}

std::shared_ptr<URLSessionDataTask> ZVConfiguration::get(
    std::shared_ptr<ZVConfigurationRequest> request, CompletionHandler completionHandler) {
    std::shared_ptr<ZVConfigurationResponse> cached;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(gate().mutex);
        cached = gate().cachedResponse;
        if (!cached) {
            if (gate().isLoading) {
                gate().waiters.push_back(std::move(completionHandler));
                return nullptr;
            }
            gate().isLoading = true;
            generation = gate().generation;
        }
    }
    if (cached) {
        if (completionHandler) {
            completionHandler(cached);
        }
        return nullptr;
    }
    startLoad(std::move(request), std::move(completionHandler), generation);
    return nullptr;
}

void ZVConfiguration::waitForConfiguration(std::function<void()> completionHandler) {
    bool cached = false;
    bool startsLoad = false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(gate().mutex);
        cached = gate().cachedResponse != nullptr;
        if (!cached) {
            gate().waiters.push_back(
                [completionHandler](const std::shared_ptr<ZVConfigurationResponse>&) {
                    if (completionHandler) {
                        completionHandler();
                    }
                });
            startsLoad = !gate().isLoading;
            gate().isLoading = true;
            generation = gate().generation;
        }
    }
    if (cached) {
        if (completionHandler) {
            completionHandler();
        }
    } else if (startsLoad) {
        startLoad(std::make_shared<ZVConfigurationRequest>(), nullptr, generation);
    }
}

void ZVConfiguration::resetForTesting() {
    std::lock_guard lock(gate().mutex);
    gate().cachedResponse.reset();
    gate().isLoading = false;
    gate().waiters.clear();
    gate().generation += 1;
}

void ZVConfiguration::startLoad(std::shared_ptr<ZVConfigurationRequest> request,
                                CompletionHandler starterHandler, std::uint64_t generation) {
    ZVBackendless::login(
        std::make_shared<ZVLoginRequest>(),
        [request, starterHandler, generation](const std::shared_ptr<ZVLoginResponse>& login) {
            // A login that could not even be built ends the load as a failure.
            if (!login->wasSent() && login->error()) {
                finishLoad(unsentFailure(request), starterHandler, generation);
                return;
            }
            download(request, starterHandler, generation);
        });
}

void ZVConfiguration::download(std::shared_ptr<ZVConfigurationRequest> request,
                               CompletionHandler starterHandler, std::uint64_t generation) {
    auto urlRequest = request->request();
    if (!urlRequest) {
        finishLoad(unsentFailure(request), starterHandler, generation);
        return;
    }
    urlRequest->setValue(ZVBackendless::userToken(), "user-token");
    auto startedTask = std::make_shared<std::weak_ptr<URLSessionDataTask>>();
    auto task = sharedSession().dataTask(
        std::move(*urlRequest),
        [request, starterHandler, generation, startedTask](
            std::optional<std::string> data, std::shared_ptr<const HTTPURLResponse> reply,
            std::optional<NSError> error) {
            auto response = ZVBaseResponse::make<ZVConfigurationResponse>(
                {std::move(data), request, std::move(reply), std::move(error),
                 startedTask->lock()});
            finishLoad(response, starterHandler, generation);
        });
    *startedTask = task;
    task->resume();
}

void ZVConfiguration::finishLoad(const std::shared_ptr<ZVConfigurationResponse>& response,
                                 CompletionHandler starterHandler, std::uint64_t generation) {
    std::vector<CompletionHandler> waiters;
    {
        std::lock_guard lock(gate().mutex);
        if (generation != gate().generation) {
            return;
        }
        if (isUsable(*response)) {
            gate().cachedResponse = response;
        }
        gate().isLoading = false;
        waiters.swap(gate().waiters);
    }
    NotificationCenter::defaultCenter().post(ZVConfigurationLoadedNotification,
                                             classObject<ZVConfiguration>());
    for (auto& waiter : waiters) {
        if (waiter) {
            waiter(response);
        }
    }
    callOnMainQueue(std::move(starterHandler), response);
}
