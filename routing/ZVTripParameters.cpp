#include "routing/ZVTripParameters.h"

void addTripParameters(ZVBaseRequest::Parameters& pairs, std::string time, std::string requestType,
                       std::optional<double> speed, std::optional<double> course) {
    pairs["time"] = std::move(time);
    pairs["requestType"] = std::move(requestType);
    if (speed) {
        pairs["speed"] = *speed;
    }
    if (course) {
        pairs["course"] = *course;
    }
}
