#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVTripRequest.h"

// A request for a trip through stops in order, one route segment per leg (GET "/v5/route" below
// the navigation root).
class ZVMultiRouteRequest : public ZVTripRequest {
public:
    explicit ZVMultiRouteRequest(std::vector<CLLocationCoordinate2D> coords,
                                 Date time = Date::now(),
                                 ZVRouteRequestType requestType = ZVRouteRequestType::DepartureTime,
                                 std::optional<double> speed = std::nullopt,
                                 std::optional<double> course = std::nullopt);

    const std::vector<CLLocationCoordinate2D>& coords() const { return coords_; }
    void setCoords(std::vector<CLLocationCoordinate2D> coords) { coords_ = std::move(coords); }

    // Nothing before the configuration is cached or without a navigation root; the parameters
    // are then left as they were.
    std::optional<URL> url() override;

    // "lat,lon;" for every stop, the last one included.
    static std::string coordinateText(const std::vector<CLLocationCoordinate2D>& coords);

private:
    std::vector<CLLocationCoordinate2D> coords_;
};
