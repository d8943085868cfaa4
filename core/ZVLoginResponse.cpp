#include "core/ZVLoginResponse.h"

std::optional<std::string> ZVLoginResponse::userToken() const {
    auto value = getValue(ZVResponseKey::userToken);
    return value ? value->string() : std::nullopt;
}

std::optional<JSONValue> ZVLoginResponse::loggedBody() const {
    auto body = ZVBaseResponse::loggedBody();
    if (!body || !body->isObject()) {
        return body;
    }
    auto withoutToken = body->toJSON();
    withoutToken.erase(rawValue(ZVResponseKey::userToken));
    return JSONValue(std::move(withoutToken));
}
