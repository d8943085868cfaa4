#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseResponse.h"

// The downloaded configuration: the root address of each service family, written without a
// trailing "/". A getter gives nothing when its member is missing or not a text.
class ZVConfigurationResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVConfigurationResponse"; }

    // Routing: "/v4/route", "/v5/route", "/v5/boundary".
    virtual std::optional<std::string> zelvanoNavigationRootURL() const;
    // Search: "/api/v1/suggest", "/api/v1/findAddressCandidates", "/api/v1/reverseGeocode".
    virtual std::optional<std::string> zelvanoFindRootURL() const;
    // Text to speech: "/v1/tts".
    virtual std::optional<std::string> zelvanoLyraRootURL() const;
    // Tracking: "/pointUpdates", "/routeUpdates".
    virtual std::optional<std::string> zelvanoUpdateRootURL() const;

private:
    std::optional<std::string> text(ZVResponseKey key) const;
};
