#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseRequest.h"

// The pairs that both route requests send after their stops: "time", "requestType", and "speed"
// and "course" only when they are given.
void addTripParameters(ZVBaseRequest::Parameters& pairs, std::string time, std::string requestType,
                       std::optional<double> speed, std::optional<double> course);
