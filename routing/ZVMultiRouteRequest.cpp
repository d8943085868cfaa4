#include "routing/ZVMultiRouteRequest.h"

#include "core/ZVNumberText.h"

ZVMultiRouteRequest::ZVMultiRouteRequest(std::vector<CLLocationCoordinate2D> coords, Date time,
                                         ZVRouteRequestType requestType,
                                         std::optional<double> speed, std::optional<double> course)
    : ZVTripRequest(time, requestType, speed, course), coords_(std::move(coords)) {}

std::optional<URL> ZVMultiRouteRequest::url() {
    return tripURL("/v5/route", {{"coords", coordinateText(coords_)}});
}

std::string ZVMultiRouteRequest::coordinateText(const std::vector<CLLocationCoordinate2D>& coords) {
    std::string text;
    for (const auto& stop : coords) {
        text += defaultNumberText(stop.latitude) + "," + defaultNumberText(stop.longitude) + ";";
    }
    return text;
}
