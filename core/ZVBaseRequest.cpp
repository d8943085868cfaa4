#include "core/ZVBaseRequest.h"

#include "core/ZVNumberText.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/JSONValue.h"

namespace {

std::string queryText(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.get_ref<const std::string&>();
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float:
            return defaultNumberText(value.get<double>());
        default:
            return JSONValue::write(value).value_or("");
    }
}

}  // namespace

std::optional<URLRequest> ZVBaseRequest::request() {
    auto address = url();
    if (!address) {
        return std::nullopt;
    }
    URLRequest urlRequest(*address);
    if (includeAccessToken()) {
        if (auto token = ZelvanoKit::accessToken()) {
            urlRequest.setValue(*token, "Authorization");
        }
    }
    timestamp_ = Date::now();
    return urlRequest;
}

std::optional<URLRequest> ZVBaseRequest::deleteRequest() {
    auto urlRequest = request();
    if (urlRequest) {
        urlRequest->setHTTPMethod("DELETE");
    }
    return urlRequest;
}

std::optional<URLRequest> ZVBaseRequest::postRequest() {
    auto urlRequest = request();
    if (!urlRequest) {
        return std::nullopt;
    }
    urlRequest->setHTTPMethod("POST");
    if (!parameters_) {
        return urlRequest;
    }
    auto body = JSONValue::write(nlohmann::json(*parameters_));
    if (!body) {
        return urlRequest;
    }
    urlRequest->setValue("application/json", "Content-Type");
    urlRequest->setValue(std::to_string(body->size()), "Content-Length");
    urlRequest->setHTTPBody(std::move(body));
    return urlRequest;
}

std::string ZVBaseRequest::requestString() {
    paramAdded_ = false;
    std::string text;
    if (!parameters_) {
        return text;
    }
    for (const auto& [key, value] : *parameters_) {
        text += joiner() + key + "=" + queryText(value);
    }
    return text;
}

std::string ZVBaseRequest::joiner() {
    const bool first = !paramAdded_;
    paramAdded_ = true;
    return first ? "?" : "&";
}
