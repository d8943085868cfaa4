#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ZVBaseResponse.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVAddress.h"

// The answer to a reverse-geocode request.
class ZVReverseGeocodeResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVReverseGeocodeResponse"; }

    // Both nothing for a failed answer; for a successful one, the answer's "location" ((0, 0)
    // when it is missing) and its "address" (all of whose members may read nothing).
    const std::optional<CLLocationCoordinate2D>& location() const { return location_; }
    const std::shared_ptr<ZVAddress>& address() const { return address_; }
    void setAddress(std::shared_ptr<ZVAddress> address) { address_ = std::move(address); }

protected:
    void processResponse() override;

private:
    std::optional<CLLocationCoordinate2D> location_;
    std::shared_ptr<ZVAddress> address_;
};
