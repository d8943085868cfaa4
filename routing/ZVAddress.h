#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseObject.h"

// The address found at a coordinate; every member is a text read anew from the JSON.
class ZVAddress : public ZVBaseObject {
public:
    explicit ZVAddress(std::optional<JSONValue> json = std::nullopt);

    std::optional<std::string> region() const;
    std::optional<std::string> postal() const;
    std::optional<std::string> matchAddress() const;
    std::optional<std::string> locationName() const;
    // "Address", capitalised.
    std::optional<std::string> address() const;
    // The country code, sent as "CountryCode".
    std::optional<std::string> countyCode() const;
    std::optional<std::string> postalExtension() const;
    std::optional<std::string> neighborhood() const;
    std::optional<std::string> subregion() const;
    std::optional<std::string> city() const;
};
