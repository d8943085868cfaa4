#include "core/ZVBaseObject.h"

ZVBaseObject::ZVBaseObject(std::optional<JSONValue> json) : json_(std::move(json)) {}

std::optional<JSONValue> ZVBaseObject::getValue(const std::string& key) const {
    return member(key);
}

std::optional<JSONValue> ZVBaseObject::getValue(ZVResponseKey key) const {
    return member(rawValueView(key));
}

std::optional<JSONValue> ZVBaseObject::member(std::string_view key) const {
    if (!json_) {
        return std::nullopt;
    }
    return (*json_)[key];
}
