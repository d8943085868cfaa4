#pragma once

#include <memory>

#include "platform/corelocation/CLLocation.h"

// The user's position as a map view shows it: the latest fix it was given, if any.
class MapUserLocation {
public:
    // Null until the first fix.
    const std::shared_ptr<CLLocation>& location() const { return location_; }
    void setLocation(std::shared_ptr<CLLocation> location) { location_ = std::move(location); }

private:
    std::shared_ptr<CLLocation> location_;
};
