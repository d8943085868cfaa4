#include "platform/foundation/URLRequest.h"

URLRequest::URLRequest(URL url) : url_(std::move(url)) {}

void URLRequest::setHTTPMethod(std::string method) {
    httpMethod_ = method.empty() ? "GET" : std::move(method);
}

void URLRequest::setValue(std::optional<std::string> value, const std::string& headerField) {
    // The name is replaced too, so the field goes out as it was last spelt.
    headerFields_.erase(headerField);
    if (value) {
        headerFields_.emplace(headerField, std::move(*value));
    }
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(
    const std::string& headerField) const {
    auto field = headerFields_.find(headerField);
    if (field == headerFields_.end()) {
        return std::nullopt;
    }
    return field->second;
}

void URLRequest::setHTTPBody(std::optional<std::string> body) {
    httpBody_ = std::move(body);
}
