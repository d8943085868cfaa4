#include "routing/ZVHighway.h"

#include "routing/ZVMemberValues.h"

ZVHighway::ZVHighway(std::optional<JSONValue> json) : ZVBaseObject(std::move(json)) {}

std::optional<std::int64_t> ZVHighway::number() const {
    return integerMember(*this, ZVResponseKey::number);
}

ZVHighway::ZVHighwayType ZVHighway::type() const {
    return wordMember(*this, ZVResponseKey::direction, ZVHighwayType::unknown);
}
