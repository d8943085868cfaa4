#pragma once

#include <functional>
#include <memory>

#include "core/ZVBaseService.h"
#include "routing/ZVBoundaryRequest.h"
#include "routing/ZVBoundaryResponse.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVMultiRouteResponse.h"
#include "routing/ZVRouteRequest.h"
#include "routing/ZVRouteResponse.h"

// The routing service: routes, multi-routes and the service area's boundary. Each operation
// gives the started task when the configuration is already loaded, else nothing; its handler
// runs on the main queue.
class ZVNavigation : public ZVBaseService {
public:
    static std::shared_ptr<URLSessionDataTask> route(
        std::shared_ptr<ZVRouteRequest> request,
        std::function<void(std::shared_ptr<ZVRouteResponse>)> completionHandler) {
        return send<ZVRouteResponse>(std::move(request), std::move(completionHandler));
    }

    static std::shared_ptr<URLSessionDataTask> route(
        std::shared_ptr<ZVMultiRouteRequest> request,
        std::function<void(std::shared_ptr<ZVMultiRouteResponse>)> completionHandler) {
        return send<ZVMultiRouteResponse>(std::move(request), std::move(completionHandler));
    }

    static std::shared_ptr<URLSessionDataTask> getBoundary(
        std::shared_ptr<ZVBoundaryRequest> request,
        std::function<void(std::shared_ptr<ZVBoundaryResponse>)> completionHandler) {
        return send<ZVBoundaryResponse>(std::move(request), std::move(completionHandler));
    }

    static std::shared_ptr<URLSessionDataTask> getBoundary(
        std::function<void(std::shared_ptr<ZVBoundaryResponse>)> completionHandler) {
        return getBoundary(std::make_shared<ZVBoundaryRequest>(), std::move(completionHandler));
    }
};
