#include "routing/ZVStreet.h"

#include "routing/ZVMemberValues.h"

ZVStreet::ZVStreet(JSONValue json) : ZVBaseObject(std::move(json)) {
    auto member = getValue(ZVResponseKey::highway);
    if (member && !member->isNull()) {
        highway_ = std::make_shared<ZVHighway>(std::move(*member));
    }
}

std::optional<std::string> ZVStreet::name() const {
    return textMember(*this, ZVResponseKey::name);
}

ZVStreet::ZVStreetFunction ZVStreet::function() const {
    return wordMember(*this, ZVResponseKey::function, ZVStreetFunction::unknown);
}

ZVStreet::ZVStreetConnection ZVStreet::connection() const {
    return wordMember(*this, ZVResponseKey::connection, ZVStreetConnection::unknown);
}

ZVStreet::ZVStreetDirection ZVStreet::direction() const {
    return wordMember(*this, ZVResponseKey::direction, ZVStreetDirection::unknown);
}
