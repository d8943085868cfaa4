#include "core/ZVBaseObject.h"

ZVBaseObject::ZVBaseObject(std::optional<JSONValue> json) : json_(std::move(json)) {}

std::optional<JSONValue> ZVBaseObject::getValue(const std::string& key) const {
    if (!json_) {
        return std::nullopt;
    }
    return (*json_)[key];
}

std::optional<JSONValue> ZVBaseObject::getValue(ZVResponseKey key) const {
    return getValue(rawValue(key));
}
