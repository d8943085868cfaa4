#include "core/ZVBaseResponse.h"

#include "core/ZVBackendless.h"
#include "core/ZVLogRequest.h"
#include "core/ZVLogResponse.h"

namespace {

constexpr std::int64_t kPropertyListReadCorruptError = 3840;
const std::string kNotJSONDescription =
    "The data couldn't be read because it isn't in the correct format.";

bool isSuccessStatus(int statusCode) {
    return statusCode >= 200 && statusCode < 300;
}

}  // namespace

std::string moduleQualifiedName(std::string_view className) {
    return ZVModuleName + "." + std::string(className);
}

ZVBaseResponse::ZVBaseResponse(ConstructionKey, Exchange exchange)
    : data_(std::move(exchange.data)),
      request_(std::move(exchange.request)),
      response_(std::move(exchange.response)),
      error_(std::move(exchange.error)),
      task_(std::move(exchange.task)),
      timestamp_(Date::now()),
      wasSent_(exchange.wasSent) {
    if (data_) {
        auto parsed = JSONValue::tryParse(*data_);
        bodyIsJSON_ = parsed.has_value();
        setJson(parsed.value_or(JSONValue()));
    }
}

void ZVBaseResponse::runHooks() {
    processErrors();
    processResponse();
    processTracking();
}

bool ZVBaseResponse::isCancelled() const {
    return error_ && error_->code() == NSURLErrorCancelled;
}

bool ZVBaseResponse::shouldRetryRequest() {
    if (!request_ || request_->retryCount() >= request_->maxNumberOfRetries()) {
        return false;
    }
    request_->setRetryCount(request_->retryCount() + 1);
    return true;
}

std::optional<JSONValue> ZVBaseResponse::loggedBody() const {
    return bodyIsJSON_ ? json() : std::nullopt;
}

void ZVBaseResponse::processErrors() {
    if (!response_) {
        return;
    }
    const int status = response_->statusCode();
    if (status >= 400) {
        error_ = NSError(
            errorDomain(), status,
            {{NSLocalizedDescriptionKey, HTTPURLResponse::localizedStringForStatusCode(status)}});
    }
    if (auto server = serverError()) {
        error_ = std::move(server);
    } else if (!error_ && isSuccessStatus(status) && readsJSON() && data_ && !data_->empty() &&
               !bodyIsJSON_) {
        error_ = NSError(NSCocoaErrorDomain, kPropertyListReadCorruptError,
                         {{NSLocalizedDescriptionKey, kNotJSONDescription}});
    }
}

std::optional<NSError> ZVBaseResponse::serverError() const {
    if (!json()) {
        return std::nullopt;
    }
    auto object = (*json())["error"];
    if (!object.object()) {
        return std::nullopt;
    }
    const auto details = object["details"].array();
    const std::string description =
        details.empty() ? std::string() : details.front().string().value_or("");
    return NSError(errorDomain(), object[rawValue(ZVResponseKey::code)].integer().value_or(0),
                   {{NSLocalizedDescriptionKey, description},
                    {NSLocalizedFailureReasonErrorKey,
                     object[rawValue(ZVResponseKey::message)].string().value_or("")}});
}

void ZVBaseResponse::processTracking() {
    if (!wasSent_ || !request_ || !request_->timestamp()) {
        return;
    }
    const double responseTime = timestamp_.timeIntervalSince(*request_->timestamp());
    auto record =
        std::make_shared<ZVLogRequest>(request_, shared_from_this(), responseTime, error_);
    ZVBackendless::log(record, [](const std::shared_ptr<ZVLogResponse>&) {});
}
