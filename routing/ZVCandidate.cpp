#include "routing/ZVCandidate.h"

#include "routing/ZVLocationMember.h"
#include "routing/ZVMemberValues.h"

ZVCandidate::ZVCandidate(std::optional<JSONValue> json) : ZVBaseObject(std::move(json)) {
    if (this->json()) {
        location_ = locationMember(*this);
    }
}

std::vector<std::string> ZVCandidate::categories() const {
    return textListMember(*this, ZVResponseKey::categories).value_or(std::vector<std::string>{});
}

std::optional<std::int64_t> ZVCandidate::reviewCount() const {
    return integerMember(*this, ZVResponseKey::reviewCount);
}

std::optional<std::string> ZVCandidate::provider() const {
    return textMember(*this, ZVResponseKey::provider);
}

std::optional<std::string> ZVCandidate::phone() const {
    return textMember(*this, ZVResponseKey::phone);
}

std::optional<double> ZVCandidate::rating() const {
    return numberMember(*this, ZVResponseKey::rating);
}

std::optional<std::string> ZVCandidate::providerUrl() const {
    return textMember(*this, ZVResponseKey::providerUrl);
}

std::optional<std::string> ZVCandidate::address() const {
    auto value = getValue("address");
    return value ? value->string() : std::nullopt;
}

std::optional<std::map<std::string, JSONValue>> ZVCandidate::attributes() const {
    auto value = getValue(ZVResponseKey::attributes);
    return value ? value->object() : std::nullopt;
}

std::optional<std::string> ZVCandidate::matchAddress() const {
    return attributeText(ZVResponseKey::matchAddress);
}

std::optional<std::string> ZVCandidate::placeAddress() const {
    return attributeText(ZVResponseKey::magicKey);
}

std::optional<std::string> ZVCandidate::addressType() const {
    return attributeText(ZVResponseKey::addressType);
}

ZVOrigin ZVCandidate::origin() const {
    return wordMember(*this, ZVResponseKey::origin, ZVOrigin::unknown);
}

std::optional<double> ZVCandidate::score() const {
    return numberMember(*this, ZVResponseKey::score);
}

std::optional<std::string> ZVCandidate::attributeText(ZVResponseKey key) const {
    auto value = getValue(ZVResponseKey::attributes);
    return value ? (*value)[rawValue(key)].string() : std::nullopt;
}
