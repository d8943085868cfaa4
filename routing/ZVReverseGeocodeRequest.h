#pragma once

#include <optional>

#include "core/ZVBaseRequest.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"

// The address at a coordinate (GET "/api/v1/reverseGeocode" below the find root).
class ZVReverseGeocodeRequest : public ZVBaseRequest {
public:
    explicit ZVReverseGeocodeRequest(CLLocationCoordinate2D location) : location_(location) {}

    CLLocationCoordinate2D location() const { return location_; }

    bool includeAccessToken() const override { return true; }
    std::optional<URL> url() override;

private:
    CLLocationCoordinate2D location_;
};
