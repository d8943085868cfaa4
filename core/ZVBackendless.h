#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ZVBaseService.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"

class ZVLoginRequest;
class ZVLoginResponse;
class ZVLogRequest;
class ZVLogResponse;

// The kit's session with its backend: the login that obtains the user token and the log record
// of every sent exchange. Neither passes the configuration gate.
class ZVBackendless : public ZVBaseService {
public:
    using LoginHandler = std::function<void(std::shared_ptr<ZVLoginResponse>)>;
    using LogHandler = std::function<void(std::shared_ptr<ZVLogResponse>)>;

    // Sends nothing while a 36-character token is held (the handler gets an unsent answer);
    // otherwise posts the login and keeps the answer's "user-token" (the empty text after any
    // failure). The handler runs once, on the main queue; when the login's address cannot be
    // formed it gets an unsent answer with NSURLErrorBadURL.
    static std::shared_ptr<URLSessionDataTask> login(std::shared_ptr<ZVLoginRequest> request,
                                                     LoginHandler completionHandler);
    // Posts one log record; the handler runs once, on the main queue.
    static std::shared_ptr<URLSessionDataTask> log(std::shared_ptr<ZVLogRequest> request,
                                                   LogHandler completionHandler);

    // The token that the last completed login returned.
    static std::string userToken();

    // The backend's base address followed by the path, when that makes an address: https, or
    // http to a loopback host only, since the requests carry the backend's keys.
    static std::optional<URL> backendURL(std::string_view path);
    // "application-id", "secret-key" and "application-type" for the login and the log record.
    static void addBackendHeaders(URLRequest& request);

    // For tests: forgets the token.
    static void resetForTesting();

private:
    static void setUserToken(std::string token);
};
