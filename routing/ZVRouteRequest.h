#pragma once

#include <optional>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVTripRequest.h"

// A request for one route from a start to an end coordinate (GET "/v4/route" below the
// navigation root).
class ZVRouteRequest : public ZVTripRequest {
public:
    ZVRouteRequest(CLLocationCoordinate2D start, CLLocationCoordinate2D end,
                   Date time = Date::now(),
                   ZVRouteRequestType requestType = ZVRouteRequestType::DepartureTime,
                   std::optional<double> speed = std::nullopt,
                   std::optional<double> course = std::nullopt);

    CLLocationCoordinate2D start() const { return start_; }
    void setStart(CLLocationCoordinate2D start) { start_ = start; }
    CLLocationCoordinate2D end() const { return end_; }
    void setEnd(CLLocationCoordinate2D end) { end_ = end; }

    // Nothing before the configuration is cached or without a navigation root; the parameters
    // are then left as they were.
    std::optional<URL> url() override;

private:
    CLLocationCoordinate2D start_;
    CLLocationCoordinate2D end_;
};
