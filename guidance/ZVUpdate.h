#pragma once

#include <functional>
#include <memory>

#include "core/ZVBaseRequest.h"
#include "core/ZVBaseService.h"
#include "guidance/ZVUpdateResponse.h"
#include "platform/foundation/URLSessionDataTask.h"

// The tracking service: POST "/pointUpdates" and "/routeUpdates" below the configuration's
// update root.
class ZVUpdate : public ZVBaseService {
public:
    using CompletionHandler = std::function<void(std::shared_ptr<ZVUpdateResponse>)>;

    // Sends the request's POST form (a ZVPointUpdateRequest or a ZVRouteUpdateRequest) through
    // the service-call template. An empty batch is answered at once, on the calling thread and
    // before the call returns, with error 417 in the domain "ZelvanoKit.ZVUpdate"; nothing is
    // sent then. Never retries.
    static std::shared_ptr<URLSessionDataTask> post(std::shared_ptr<ZVBaseRequest> request,
                                                    CompletionHandler completionHandler);
};
