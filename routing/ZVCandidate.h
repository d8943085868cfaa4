#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVBaseObject.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVOrigin.h"

// One address that matches an address written in one line. Its location is worked out once;
// every other member is read anew from the JSON.
class ZVCandidate : public ZVBaseObject {
public:
    explicit ZVCandidate(std::optional<JSONValue> json = std::nullopt);

    // "location" {"x": longitude, "y": latitude}, a missing or non-numeric part reading 0;
    // nothing only for a candidate without JSON.
    const std::optional<CLLocationCoordinate2D>& location() const { return location_; }
    // Empty unless "categories" is an array of texts alone.
    std::vector<std::string> categories() const;
    std::optional<std::int64_t> reviewCount() const;
    // The provider's name, which the service sends under "provide".
    std::optional<std::string> provider() const;
    std::optional<std::string> phone() const;
    std::optional<double> rating() const;
    std::optional<std::string> providerUrl() const;
    // "address", in lower case.
    std::optional<std::string> address() const;
    std::optional<std::map<std::string, JSONValue>> attributes() const;
    // "Match_addr", "magicKey" and "Addr_type" inside "attributes".
    std::optional<std::string> matchAddress() const;
    std::optional<std::string> placeAddress() const;
    std::optional<std::string> addressType() const;
    ZVOrigin origin() const;
    std::optional<double> score() const;

private:
    std::optional<std::string> attributeText(ZVResponseKey key) const;

    std::optional<CLLocationCoordinate2D> location_;
};
