#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ZVBaseService.h"
#include "core/ZVConfigurationRequest.h"
#include "core/ZVConfigurationResponse.h"

// Posted with the ZVConfiguration class as object when a configuration load has ended, whether it
// succeeded or not.
inline const std::string ZVConfigurationLoadedNotification = "ZVConfigurationLoadedNotification";

// The configuration gate. The configuration is loaded (backend login, then the file) by the first
// call that finds it neither cached nor loading; calls made meanwhile wait for that load. Only a
// successful download (a JSON object without error) is cached; after a failed one the gate is
// not loaded again, so the next call downloads anew. Every handler is called exactly once.
class ZVConfiguration : public ZVBaseService {
public:
    using CompletionHandler = std::function<void(std::shared_ptr<ZVConfigurationResponse>)>;

    // The downloaded configuration, or nothing before a successful download.
    static std::shared_ptr<ZVConfigurationResponse> cachedResponse();

    // Calls the handler with the configuration: at once, on the calling thread, when it is
    // cached; otherwise when the current (or a newly started) load ends: on the session's
    // callback queue for a call that waited, on the main queue for the call that started the
    // load. After a failed load the handler gets the failed response, whose error tells why.
    // Gives no task: the download starts only after the login's handler has run.
    static std::shared_ptr<URLSessionDataTask> get(CompletionHandler completionHandler);
    static std::shared_ptr<URLSessionDataTask> get(std::shared_ptr<ZVConfigurationRequest> request,
                                                   CompletionHandler completionHandler);

    // Calls the handler once the configuration is there: at once when it is cached, else when
    // the next load ends (on the session's callback queue), also when that load fails.
    static void waitForConfiguration(std::function<void()> completionHandler);

    // For tests: forgets the cached configuration and the waiting calls; a load that is still
    // under way is disowned and ends without effect.
    static void resetForTesting();

private:
    static void startLoad(std::shared_ptr<ZVConfigurationRequest> request,
                          CompletionHandler starterHandler, std::uint64_t generation);
    static void download(std::shared_ptr<ZVConfigurationRequest> request,
                         CompletionHandler starterHandler, std::uint64_t generation);
    static void finishLoad(const std::shared_ptr<ZVConfigurationResponse>& response,
                           CompletionHandler starterHandler, std::uint64_t generation);
};
