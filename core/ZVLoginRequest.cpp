#include "core/ZVLoginRequest.h"

#include "core/ZVBackendless.h"
#include "core/ZelvanoKit.h"

ZVLoginRequest::ZVLoginRequest() {
    setParameters(Parameters{{"login", ZelvanoKit::loginRequestLogin()},
                             {"password", ZelvanoKit::loginRequestPassword()}});
}

std::optional<URL> ZVLoginRequest::url() {
    return ZVBackendless::backendURL("/v1/users/login");
}

std::optional<URLRequest> ZVLoginRequest::postRequest() {
    auto urlRequest = ZVBaseRequest::postRequest();
    if (urlRequest) {
        ZVBackendless::addBackendHeaders(*urlRequest);
    }
    return urlRequest;
}
