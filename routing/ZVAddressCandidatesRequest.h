#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseRequest.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVSearchExtent.h"

// Addresses that match an address written in one line (GET "/api/v1/findAddressCandidates"
// below the find root); a suggestion's magic key names the place it suggested.
class ZVAddressCandidatesRequest : public ZVBaseRequest {
public:
    ZVAddressCandidatesRequest(std::string singleLine, CLLocationCoordinate2D location,
                               std::optional<ZVSearchExtent> searchExtent = std::nullopt,
                               std::optional<std::string> magicKey = std::nullopt);

    const std::string& singleLine() const { return singleLine_; }
    CLLocationCoordinate2D location() const { return location_; }
    const std::optional<ZVSearchExtent>& searchExtent() const { return searchExtent_; }
    const std::optional<std::string>& magicKey() const { return magicKey_; }

    bool includeAccessToken() const override { return true; }
    std::optional<URL> url() override;

private:
    std::string singleLine_;
    CLLocationCoordinate2D location_;
    std::optional<ZVSearchExtent> searchExtent_;
    std::optional<std::string> magicKey_;
};
