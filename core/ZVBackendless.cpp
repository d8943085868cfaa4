#include "core/ZVBackendless.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/ZVLogRequest.h"
#include "core/ZVLogResponse.h"
#include "core/ZVLoginRequest.h"
#include "core/ZVLoginResponse.h"
#include "core/ZelvanoKit.h"

namespace {

// A token of this many characters is taken as a valid session, and the login is skipped.
constexpr std::size_t kSessionTokenLength = 36;

std::mutex userTokenMutex;
std::string heldUserToken;

std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return std::tolower(character); });
    return text;
}

// The IP literals of 127.0.0.0/8 and ::1, and the name "localhost"; no other name, however it
// begins.
bool isLoopbackHost(const std::string& host) {
    in_addr ipv4{};
    if (inet_pton(AF_INET, host.c_str(), &ipv4) == 1) {
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    }
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, host.c_str(), &ipv6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&ipv6);
    }
    return lowerCase(host) == "localhost";
}

}  // namespace

std::shared_ptr<URLSessionDataTask> ZVBackendless::login(std::shared_ptr<ZVLoginRequest> request,
                                                         LoginHandler completionHandler) {
    if (characterCount(userToken()) == kSessionTokenLength) {
        callOnMainQueue(std::move(completionHandler),
                        ZVBaseResponse::makeUnsent<ZVLoginResponse>(std::move(request)));
        return nullptr;
    }
    return startDataTask(
        request, RequestForm::post,
        [completionHandler = std::move(completionHandler)](ZVBaseResponse::Exchange exchange) {
            auto response = ZVBaseResponse::make<ZVLoginResponse>(std::move(exchange));
            if (response->wasSent()) {
                setUserToken(response->error() ? std::string()
                                               : response->userToken().value_or(""));
            }
            callOnMainQueue(completionHandler, response);
        });
}

std::shared_ptr<URLSessionDataTask> ZVBackendless::log(std::shared_ptr<ZVLogRequest> request,
                                                       LogHandler completionHandler) {
    return startDataTask(
        request, RequestForm::post,
        [completionHandler = std::move(completionHandler)](ZVBaseResponse::Exchange exchange) {
            callOnMainQueue(completionHandler,
                            ZVBaseResponse::make<ZVLogResponse>(std::move(exchange)));
        });
}

std::string ZVBackendless::userToken() {
    std::lock_guard lock(userTokenMutex);
    return heldUserToken;
}

void ZVBackendless::setUserToken(std::string token) {
    std::lock_guard lock(userTokenMutex);
    heldUserToken = std::move(token);
}

void ZVBackendless::resetForTesting() {
    setUserToken("");
}

std::optional<URL> ZVBackendless::backendURL(std::string_view path) {
    auto address = URL::parse(ZelvanoKit::backendBaseURL() + std::string(path));
    if (!address) {
        return std::nullopt;
    }
    const auto scheme = lowerCase(address->scheme());
    if (scheme == "https" || (scheme == "http" && isLoopbackHost(address->host()))) {
        return address;
    }
    return std::nullopt;
}

void ZVBackendless::addBackendHeaders(URLRequest& request) {
    request.setValue(ZelvanoKit::backendlessApplicationID(), "application-id");
    request.setValue(ZelvanoKit::backendlessSecretKey(), "secret-key");
    request.setValue("REST", "application-type");
}
