#include "routing/ZVMemberValues.h"

std::optional<std::string> textMember(const ZVBaseObject& object, ZVResponseKey key) {
    auto value = object.getValue(key);
    return value ? value->string() : std::nullopt;
}

std::optional<double> numberMember(const ZVBaseObject& object, ZVResponseKey key) {
    auto value = object.getValue(key);
    return value ? value->number() : std::nullopt;
}

std::optional<std::int64_t> integerMember(const ZVBaseObject& object, ZVResponseKey key) {
    auto value = object.getValue(key);
    return value ? value->integer() : std::nullopt;
}

std::optional<std::vector<std::string>> textListMember(const ZVBaseObject& object,
                                                       ZVResponseKey key) {
    auto value = object.getValue(key);
    return value ? value->stringArray() : std::nullopt;
}
