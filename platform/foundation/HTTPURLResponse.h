#pragma once

#include <optional>
#include <string>

#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/URL.h"

// The reply to an HTTP request: where it came from (after redirects), its status and its
// header fields.
class HTTPURLResponse {
public:
    HTTPURLResponse(URL url, int statusCode, HTTPHeaderFields headerFields);

    const URL& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    // Names as the server sent them; a field sent more than once holds its values joined by ", ".
    const HTTPHeaderFields& allHeaderFields() const { return headerFields_; }
    std::optional<std::string> valueForHTTPHeaderField(const std::string& headerField) const;

    // A one-line account for the console.
    std::string description() const;

    // The platform's lower-case reason text of a status ("not found"); a code without one of
    // its own gets the phrase of its class ("client error").
    static std::string localizedStringForStatusCode(int statusCode);

private:
    URL url_;
    int statusCode_;
    HTTPHeaderFields headerFields_;
};
