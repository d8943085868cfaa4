#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseRequest.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVSearchExtent.h"

// Places for a search text near a location (GET "/api/v1/suggest" below the find root).
class ZVSuggestRequest : public ZVBaseRequest {
public:
    ZVSuggestRequest(std::string text, CLLocationCoordinate2D location,
                     std::optional<ZVSearchExtent> searchExtent = std::nullopt);

    const std::string& text() const { return text_; }
    CLLocationCoordinate2D location() const { return location_; }
    const std::optional<ZVSearchExtent>& searchExtent() const { return searchExtent_; }

    bool includeAccessToken() const override { return true; }
    std::optional<URL> url() override;

private:
    std::string text_;
    CLLocationCoordinate2D location_;
    std::optional<ZVSearchExtent> searchExtent_;
};
