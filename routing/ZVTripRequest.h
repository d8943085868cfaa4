#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/ZVBaseRequest.h"
#include "core/ZVRawValue.h"
#include "platform/foundation/Date.h"

// What the single and the multi-stop route requests share: when the trip is and how the vehicle
// is moving. The query is built from the fields each time the URL is read.
class ZVTripRequest : public ZVBaseRequest {
public:
    // How `time` is meant.
    enum class ZVRouteRequestType {
        ArrivalTime,
        DepartureTime,
    };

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

protected:
    ZVTripRequest(Date time, ZVRouteRequestType requestType, std::optional<double> speed,
                  std::optional<double> course);

    // The stops' pairs, then "time", "requestType", and "speed" and "course" when given, below
    // the navigation root. Nothing before the configuration is cached or without a navigation
    // root; the parameters are then left as they were.
    std::optional<URL> tripURL(std::string_view path, Parameters stops);

private:
    Date time_;
    ZVRouteRequestType requestType_;
    std::optional<double> speed_;
    std::optional<double> course_;
};

template <>
struct ZVRawValues<ZVTripRequest::ZVRouteRequestType> {
    using Type = ZVTripRequest::ZVRouteRequestType;
    static constexpr std::pair<Type, std::string_view> table[] = {
        {Type::ArrivalTime, "ArrivalTime"},
        {Type::DepartureTime, "DepartureTime"},
    };
};
