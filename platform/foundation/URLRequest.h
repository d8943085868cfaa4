#pragma once

#include <optional>
#include <string>

#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/URL.h"

// What to send: the address, the method, header fields, an optional body and how long the
// whole exchange may take.
class URLRequest {
public:
    static constexpr double defaultTimeoutInterval = 60.0;

    explicit URLRequest(URL url);

    const URL& url() const { return url_; }

    // "GET" unless set; setting the empty text restores "GET".
    const std::string& httpMethod() const { return httpMethod_; }
    void setHTTPMethod(std::string method);

    // Replaces any earlier value of the field, whatever its letter case; no value removes it.
    void setValue(std::optional<std::string> value, const std::string& headerField);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& headerField) const;
    const HTTPHeaderFields& allHTTPHeaderFields() const { return headerFields_; }

    const std::optional<std::string>& httpBody() const { return httpBody_; }
    void setHTTPBody(std::optional<std::string> body);

    // Seconds; a value that is not a positive number counts as the default when sending.
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

private:
    URL url_;
    std::string httpMethod_ = "GET";
    HTTPHeaderFields headerFields_;
    std::optional<std::string> httpBody_;
    double timeoutInterval_ = defaultTimeoutInterval;
};
