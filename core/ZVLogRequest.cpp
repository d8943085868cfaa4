#include "core/ZVLogRequest.h"

#include "core/ZVBackendless.h"
#include "core/ZVBaseResponse.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/Digest.h"

ZVLogRequest::ZVLogRequest(std::shared_ptr<ZVBaseRequest> requestObject,
                           std::shared_ptr<const ZVBaseResponse> responseObject,
                           double responseTime, std::optional<NSError> error)
    : requestObject_(std::move(requestObject)),
      responseObject_(std::move(responseObject)),
      responseTime_(responseTime),
      error_(std::move(error)) {
    setParameters(record());
}

std::optional<URL> ZVLogRequest::url() {
    return ZVBackendless::backendURL("/v1/data/Connection");
}

std::optional<URLRequest> ZVLogRequest::postRequest() {
    auto urlRequest = ZVBaseRequest::postRequest();
    if (urlRequest) {
        ZVBackendless::addBackendHeaders(*urlRequest);
    }
    return urlRequest;
}

ZVBaseRequest::Parameters ZVLogRequest::record() {
    Parameters record{{"responseTime", responseTime_}};
    if (auto body = responseObject_->loggedBody()) {
        if (auto text = body->serialized()) {
            record["response"] = *text;
        }
    }
    if (auto token = ZelvanoKit::accessToken()) {
        record["accessToken"] = Digest::sha256Hex(*token);
    }
    if (auto address = requestObject_->url()) {
        record["url"] = address->absoluteString();
    }
    if (const auto& reply = responseObject_->response()) {
        record["responseCode"] = reply->statusCode();
    }
    if (error_) {
        record["error"] = error_->localizedDescription();
        record["errorCode"] = error_->code();
    }
    return record;
}
