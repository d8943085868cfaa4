#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ZVBaseRequest.h"
#include "core/ZVRawValue.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Date.h"

// A request for a trip through stops in order, one route segment per leg (GET "/v5/route" below
// the navigation root). Its query is built from the fields each time its URL is read.
class ZVMultiRouteRequest : public ZVBaseRequest {
public:
    // How `time` is meant.
    enum class ZVRouteRequestType {
        ArrivalTime,
        DepartureTime,
    };

    explicit ZVMultiRouteRequest(std::vector<CLLocationCoordinate2D> coords,
                                 Date time = Date::now(),
                                 ZVRouteRequestType requestType = ZVRouteRequestType::DepartureTime,
                                 std::optional<double> speed = std::nullopt,
                                 std::optional<double> course = std::nullopt);

    const std::vector<CLLocationCoordinate2D>& coords() const { return coords_; }
    void setCoords(std::vector<CLLocationCoordinate2D> coords) { coords_ = std::move(coords); }
    Date time() const { return time_; }
    void setTime(Date time) { time_ = time; }
    ZVRouteRequestType requestType() const { return requestType_; }
    void setRequestType(ZVRouteRequestType type) { requestType_ = type; }
    // Metres per second.
    std::optional<double> speed() const { return speed_; }
    void setSpeed(std::optional<double> speed) { speed_ = speed; }
    // Degrees clockwise from north.
    std::optional<double> course() const { return course_; }
    void setCourse(std::optional<double> course) { course_ = course; }

    bool includeAccessToken() const override { return true; }
    // Nothing before the configuration is cached or without a navigation root; the parameters
    // are then left as they were.
    std::optional<URL> url() override;

    // "lat,lon;" for every stop, the last one included.
    static std::string coordinateText(const std::vector<CLLocationCoordinate2D>& coords);

private:
    std::vector<CLLocationCoordinate2D> coords_;
    Date time_;
    ZVRouteRequestType requestType_;
    std::optional<double> speed_;
    std::optional<double> course_;
};

template <>
struct ZVRawValues<ZVMultiRouteRequest::ZVRouteRequestType> {
    using Type = ZVMultiRouteRequest::ZVRouteRequestType;
    static constexpr std::pair<Type, std::string_view> table[] = {
        {Type::ArrivalTime, "ArrivalTime"},
        {Type::DepartureTime, "DepartureTime"},
    };
};
