#include "core/ZVConfigurationResponse.h"

std::optional<std::string> ZVConfigurationResponse::zelvanoNavigationRootURL() const {
    return text(ZVResponseKey::zelvanoNavigationRootURL);
}

std::optional<std::string> ZVConfigurationResponse::zelvanoFindRootURL() const {
    return text(ZVResponseKey::zelvanoFindRootURL);
}

std::optional<std::string> ZVConfigurationResponse::zelvanoLyraRootURL() const {
    return text(ZVResponseKey::zelvanoLyraRootURL);
}

std::optional<std::string> ZVConfigurationResponse::zelvanoUpdateRootURL() const {
    return text(ZVResponseKey::zelvanoUpdateRootURL);
}

std::optional<std::string> ZVConfigurationResponse::text(ZVResponseKey key) const {
    auto value = getValue(key);
    return value ? value->string() : std::nullopt;
}
