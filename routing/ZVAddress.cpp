#include "routing/ZVAddress.h"

#include "routing/ZVMemberValues.h"

ZVAddress::ZVAddress(std::optional<JSONValue> json) : ZVBaseObject(std::move(json)) {}

std::optional<std::string> ZVAddress::region() const {
    return textMember(*this, ZVResponseKey::region);
}

std::optional<std::string> ZVAddress::postal() const {
    return textMember(*this, ZVResponseKey::postal);
}

std::optional<std::string> ZVAddress::matchAddress() const {
    return textMember(*this, ZVResponseKey::matchAddress);
}

std::optional<std::string> ZVAddress::locationName() const {
    return textMember(*this, ZVResponseKey::locationName);
}

std::optional<std::string> ZVAddress::address() const {
    return textMember(*this, ZVResponseKey::address);
}

std::optional<std::string> ZVAddress::countyCode() const {
    return textMember(*this, ZVResponseKey::countyCode);
}

std::optional<std::string> ZVAddress::postalExtension() const {
    return textMember(*this, ZVResponseKey::postalExtension);
}

std::optional<std::string> ZVAddress::neighborhood() const {
    return textMember(*this, ZVResponseKey::neighborhood);
}

std::optional<std::string> ZVAddress::subregion() const {
    return textMember(*this, ZVResponseKey::subregion);
}

std::optional<std::string> ZVAddress::city() const {
    return textMember(*this, ZVResponseKey::city);
}
