#include "routing/ZVTurn.h"

#include "routing/ZVMemberValues.h"

ZVTurn::ZVTurn(JSONValue json) : ZVBaseObject(std::move(json)) {
    auto member = getValue(ZVResponseKey::street);
    if (member && !member->isNull()) {
        street_ = std::make_shared<ZVStreet>(std::move(*member));
    }
}

ZVTurn::ZVTurnDirection ZVTurn::direction() const {
    return wordMember(*this, ZVResponseKey::direction, ZVTurnDirection::unknown);
}

std::optional<std::string> ZVTurn::instruction() const {
    return textMember(*this, ZVResponseKey::instruction);
}
