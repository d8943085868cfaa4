#include "routing/ZVSuggestion.h"

#include "routing/ZVMemberValues.h"

ZVSuggestion::ZVSuggestion(std::optional<JSONValue> json) : ZVBaseObject(std::move(json)) {}

ZVOrigin ZVSuggestion::origin() const {
    return wordMember(*this, ZVResponseKey::origin, ZVOrigin::unknown);
}

std::optional<std::string> ZVSuggestion::provider() const {
    return textMember(*this, ZVResponseKey::provider);
}

std::optional<double> ZVSuggestion::score() const {
    return numberMember(*this, ZVResponseKey::score);
}

std::optional<std::int64_t> ZVSuggestion::reviewCount() const {
    return integerMember(*this, ZVResponseKey::reviewCount);
}

std::optional<std::string> ZVSuggestion::providerUrl() const {
    return textMember(*this, ZVResponseKey::providerUrl);
}

std::optional<std::string> ZVSuggestion::menuUrl() const {
    return textMember(*this, ZVResponseKey::menuUrl);
}

std::optional<std::string> ZVSuggestion::phone() const {
    return textMember(*this, ZVResponseKey::phone);
}

std::vector<std::string> ZVSuggestion::categories() const {
    return textListMember(*this, ZVResponseKey::categories).value_or(std::vector<std::string>{});
}

std::optional<std::string> ZVSuggestion::text() const {
    return textMember(*this, ZVResponseKey::text);
}

std::optional<std::string> ZVSuggestion::magicKey() const {
    return textMember(*this, ZVResponseKey::magicKey);
}

std::optional<double> ZVSuggestion::rating() const {
    return numberMember(*this, ZVResponseKey::rating);
}

std::optional<std::string> ZVSuggestion::url() const {
    return textMember(*this, ZVResponseKey::url);
}

std::optional<std::int64_t> ZVSuggestion::price() const {
    return integerMember(*this, ZVResponseKey::price);
}
