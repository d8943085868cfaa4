#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/ZVBaseRequest.h"
#include "core/ZVRawValue.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Date.h"

// A request for one route from a start to an end coordinate (GET "/v4/route" below the
// navigation root). Its query is built from the fields each time its URL is read.
class ZVRouteRequest : public ZVBaseRequest {
public:
    // How `time` is meant.
    enum class ZVRouteRequestType {
        ArrivalTime,
        DepartureTime,
    };

    ZVRouteRequest(CLLocationCoordinate2D start, CLLocationCoordinate2D end,
                   Date time = Date::now(),
                   ZVRouteRequestType requestType = ZVRouteRequestType::DepartureTime,
                   std::optional<double> speed = std::nullopt,
                   std::optional<double> course = std::nullopt);

    CLLocationCoordinate2D start() const { return start_; }
    void setStart(CLLocationCoordinate2D start) { start_ = start; }
    CLLocationCoordinate2D end() const { return end_; }
    void setEnd(CLLocationCoordinate2D end) { end_ = end; }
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

private:
    CLLocationCoordinate2D start_;
    CLLocationCoordinate2D end_;
    Date time_;
    ZVRouteRequestType requestType_;
    std::optional<double> speed_;
    std::optional<double> course_;
};

template <>
struct ZVRawValues<ZVRouteRequest::ZVRouteRequestType> {
    using Type = ZVRouteRequest::ZVRouteRequestType;
    static constexpr std::pair<Type, std::string_view> table[] = {
        {Type::ArrivalTime, "ArrivalTime"},
        {Type::DepartureTime, "DepartureTime"},
    };
};
