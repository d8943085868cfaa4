#pragma once

#include <functional>
#include <memory>

#include "core/ZVBaseService.h"
#include "routing/ZVAddressCandidatesRequest.h"
#include "routing/ZVAddressCandidatesResponse.h"
#include "routing/ZVReverseGeocodeRequest.h"
#include "routing/ZVReverseGeocodeResponse.h"
#include "routing/ZVSuggestRequest.h"
#include "routing/ZVSuggestResponse.h"

// The search service: suggestions, address candidates and reverse geocoding. Each operation
// gives the started task when the configuration is already loaded, else nothing; its handler
// runs on the main queue.
class ZVFind : public ZVBaseService {
public:
    static std::shared_ptr<URLSessionDataTask> suggest(
        std::shared_ptr<ZVSuggestRequest> request,
        std::function<void(std::shared_ptr<ZVSuggestResponse>)> completionHandler) {
        return send<ZVSuggestResponse>(std::move(request), std::move(completionHandler));
    }

    static std::shared_ptr<URLSessionDataTask> addressCandidates(
        std::shared_ptr<ZVAddressCandidatesRequest> request,
        std::function<void(std::shared_ptr<ZVAddressCandidatesResponse>)> completionHandler) {
        return send<ZVAddressCandidatesResponse>(std::move(request), std::move(completionHandler));
    }

    static std::shared_ptr<URLSessionDataTask> reverseGeocode(
        std::shared_ptr<ZVReverseGeocodeRequest> request,
        std::function<void(std::shared_ptr<ZVReverseGeocodeResponse>)> completionHandler) {
        return send<ZVReverseGeocodeResponse>(std::move(request), std::move(completionHandler));
    }
};
