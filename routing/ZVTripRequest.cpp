#include "routing/ZVTripRequest.h"

#include "platform/foundation/DateText.h"
#include "routing/ZVServiceAddress.h"

ZVTripRequest::ZVTripRequest(Date time, ZVRouteRequestType requestType, std::optional<double> speed,
                             std::optional<double> course)
    : time_(time), requestType_(requestType), speed_(speed), course_(course) {}

std::optional<URL> ZVTripRequest::tripURL(std::string_view path, Parameters stops) {
    auto root = navigationRootURL();
    if (!root) {
        return std::nullopt;
    }
    stops["time"] = formatRFC3339(time_);
    stops["requestType"] = rawValue(requestType_);
    if (speed_) {
        stops["speed"] = *speed_;
    }
    if (course_) {
        stops["course"] = *course_;
    }
    setParameters(std::move(stops));
    return serviceURL(*root, path, requestString());
}
