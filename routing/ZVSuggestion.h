#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVBaseObject.h"
#include "routing/ZVOrigin.h"

// One place suggested for a search text. Every member is read anew from the JSON.
class ZVSuggestion : public ZVBaseObject {
public:
    explicit ZVSuggestion(std::optional<JSONValue> json = std::nullopt);

    ZVOrigin origin() const;
    // The provider's name, which the service sends under "provide".
    std::optional<std::string> provider() const;
    std::optional<double> score() const;
    std::optional<std::int64_t> reviewCount() const;
    std::optional<std::string> providerUrl() const;
    std::optional<std::string> menuUrl() const;
    std::optional<std::string> phone() const;
    // Empty unless "categories" is an array of texts alone.
    std::vector<std::string> categories() const;
    std::optional<std::string> text() const;
    // The key under which an address-candidates request finds this place again.
    std::optional<std::string> magicKey() const;
    std::optional<double> rating() const;
    std::optional<std::string> url() const;
    std::optional<std::int64_t> price() const;
};
