#pragma once

#include "core/ZVBaseRequest.h"

// The backend login: POST <backend>/v1/users/login with {"login", "password"} from the kit's
// settings and the backend's headers.
class ZVLoginRequest : public ZVBaseRequest {
public:
    ZVLoginRequest();

    std::optional<URL> url() override;
    std::optional<URLRequest> postRequest() override;
};
