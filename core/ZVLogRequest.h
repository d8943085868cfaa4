#pragma once

#include <memory>
#include <optional>

#include "core/ZVBaseRequest.h"
#include "platform/foundation/NSError.h"

class ZVBaseResponse;

// One log record: POST <backend>/v1/data/Connection with what one sent exchange gave. The
// record carries the host's token only as its SHA-256 digest.
class ZVLogRequest : public ZVBaseRequest {
public:
    ZVLogRequest(std::shared_ptr<ZVBaseRequest> requestObject,
                 std::shared_ptr<const ZVBaseResponse> responseObject, double responseTime,
                 std::optional<NSError> error);

    const std::shared_ptr<ZVBaseRequest>& requestObject() const { return requestObject_; }
    const std::shared_ptr<const ZVBaseResponse>& responseObject() const { return responseObject_; }
    double responseTime() const { return responseTime_; }
    const std::optional<NSError>& error() const { return error_; }

    std::optional<URL> url() override;
    std::optional<URLRequest> postRequest() override;

private:
    Parameters record();

    std::shared_ptr<ZVBaseRequest> requestObject_;
    std::shared_ptr<const ZVBaseResponse> responseObject_;
    double responseTime_;
    std::optional<NSError> error_;
};
