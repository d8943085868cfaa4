// Configuration and login answers decoded as the backend delivers them, and the log record each
// would send. The login's session token must never reach a logged body: the record may hold the
// token's text only as often as the answer holds it besides its "user-token" member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/ZVConfigurationResponse.h"
#include "core/ZVLogRequest.h"
#include "core/ZVLoginResponse.h"
#include "fuzz/FuzzExchange.h"

namespace {

// Keys and texts equal to the token anywhere in the document.
std::size_t occurrences(const nlohmann::json& document, const std::string& token) {
    if (document.is_string()) {
        return document.get_ref<const std::string&>() == token ? 1 : 0;
    }
    std::size_t count = 0;
    if (document.is_object()) {
        for (const auto& [key, value] : document.items()) {
            count += (key == token ? 1 : 0) + occurrences(value, token);
        }
    } else if (document.is_array()) {
        for (const auto& element : document) {
            count += occurrences(element, token);
        }
    }
    return count;
}

std::shared_ptr<ZVLogRequest> recordOf(const std::shared_ptr<ZVBaseResponse>& response) {
    return std::make_shared<ZVLogRequest>(response->request(), response, 0.25, response->error());
}

void checkLoginRecord(const std::shared_ptr<ZVLoginResponse>& login) {
    const auto token = login->userToken();
    auto record = recordOf(login);
    if (!token || !login->json()) {
        return;
    }
    const auto& parameters = record->parameters();
    if (!parameters) {
        std::abort();
    }
    auto logged = parameters->find("response");
    if (logged == parameters->end()) {
        return;
    }
    const auto body = JSONValue::tryParse(logged->second.get<std::string>());
    if (!body) {
        std::abort();
    }
    const std::size_t received = occurrences(login->json()->toJSON(), *token);
    if (occurrences(body->toJSON(), *token) >= received) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto configuration = ZVBaseResponse::make<ZVConfigurationResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/v1/configuration"));
    configuration->zelvanoNavigationRootURL();
    configuration->zelvanoFindRootURL();
    configuration->zelvanoLyraRootURL();
    configuration->zelvanoUpdateRootURL();
    recordOf(configuration);

    for (const int status : {200, 401}) {
        checkLoginRecord(ZVBaseResponse::make<ZVLoginResponse>(
            fuzzedExchange(data, size, "http://127.0.0.1/v1/users/login", status)));
    }
    return 0;
}
