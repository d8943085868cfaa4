#include "routing/ZVRouteRequest.h"

#include "platform/foundation/DateText.h"
#include "routing/ZVServiceAddress.h"
#include "routing/ZVTripParameters.h"

ZVRouteRequest::ZVRouteRequest(CLLocationCoordinate2D start, CLLocationCoordinate2D end, Date time,
                               ZVRouteRequestType requestType, std::optional<double> speed,
                               std::optional<double> course)
    : start_(start),
      end_(end),
      time_(time),
      requestType_(requestType),
      speed_(speed),
      course_(course) {}

std::optional<URL> ZVRouteRequest::url() {
    auto root = navigationRootURL();
    if (!root) {
        return std::nullopt;
    }
    Parameters pairs{
        {"startLat", start_.latitude},
        {"startLon", start_.longitude},
        {"endLat", end_.latitude},
        {"endLon", end_.longitude},
    };
    addTripParameters(pairs, formatRFC3339(time_), rawValue(requestType_), speed_, course_);
    setParameters(std::move(pairs));
    return serviceURL(*root, "/v4/route", requestString());
}
