#include "routing/ZVRouteRequest.h"

ZVRouteRequest::ZVRouteRequest(CLLocationCoordinate2D start, CLLocationCoordinate2D end, Date time,
                               ZVRouteRequestType requestType, std::optional<double> speed,
                               std::optional<double> course)
    : ZVTripRequest(time, requestType, speed, course), start_(start), end_(end) {}

std::optional<URL> ZVRouteRequest::url() {
    Parameters stops{
        {"startLat", start_.latitude},
        {"startLon", start_.longitude},
        {"endLat", end_.latitude},
        {"endLon", end_.longitude},
    };
    return tripURL("/v4/route", std::move(stops));
}
