#include "routing/ZVMultiRouteRequest.h"

#include "core/ZVNumberText.h"
#include "platform/foundation/DateText.h"
#include "routing/ZVServiceAddress.h"
#include "routing/ZVTripParameters.h"

ZVMultiRouteRequest::ZVMultiRouteRequest(std::vector<CLLocationCoordinate2D> coords, Date time,
                                         ZVRouteRequestType requestType,
                                         std::optional<double> speed, std::optional<double> course)
    : coords_(std::move(coords)),
      time_(time),
      requestType_(requestType),
      speed_(speed),
      course_(course) {}

std::optional<URL> ZVMultiRouteRequest::url() {
    auto root = navigationRootURL();
    if (!root) {
        return std::nullopt;
    }
    Parameters pairs{{"coords", coordinateText(coords_)}};
    addTripParameters(pairs, formatRFC3339(time_), rawValue(requestType_), speed_, course_);
    setParameters(std::move(pairs));
    return serviceURL(*root, "/v5/route", requestString());
}

std::string ZVMultiRouteRequest::coordinateText(const std::vector<CLLocationCoordinate2D>& coords) {
    std::string text;
    for (const auto& stop : coords) {
        text += defaultNumberText(stop.latitude) + "," + defaultNumberText(stop.longitude) + ";";
    }
    return text;
}
