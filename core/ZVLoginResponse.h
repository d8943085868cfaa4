#pragma once

#include <optional>
#include <string>

#include "core/ZVBaseResponse.h"

// The backend's answer to the login.
class ZVLoginResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVLoginResponse"; }

    // The session token, when the answer holds one as a text.
    std::optional<std::string> userToken() const;

    // The answer without its session token, which must not travel in a log record.
    std::optional<JSONValue> loggedBody() const override;
};
