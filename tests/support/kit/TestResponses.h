#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVBaseRequest.h"
#include "core/ZVBaseResponse.h"
#include "core/ZVBaseService.h"

// A response that keeps the base's hooks and notes the error each later hook saw.
class TestResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "TestResponse"; }

    std::vector<std::string> hookOrder;
    std::optional<NSError> errorSeenByProcessResponse;
    std::optional<NSError> errorSeenByProcessTracking;

protected:
    void processErrors() override;
    void processResponse() override;
    void processTracking() override;
};

// Names itself, so its errors carry its own domain, not its parent's.
class DerivedTestResponse : public TestResponse {
public:
    using TestResponse::TestResponse;

    std::string className() const override { return "DerivedTestResponse"; }
};

// A response whose body is not JSON by nature.
class TestAudioResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "TestAudioResponse"; }

protected:
    bool readsJSON() const override { return false; }
};

// A GET request below the configuration's navigation root, path "/test", carrying the host's
// token, with one query pair.
class TestRootRequest : public ZVBaseRequest {
public:
    explicit TestRootRequest(std::string label = "x") : label_(std::move(label)) {}

    bool includeAccessToken() const override { return true; }
    std::optional<URL> url() override;

private:
    std::string label_;
};

// A request with a fixed address, or none.
class FixedAddressRequest : public ZVBaseRequest {
public:
    explicit FixedAddressRequest(std::optional<std::string> address, bool includeToken = false)
        : address_(std::move(address)), includeToken_(includeToken) {}

    bool includeAccessToken() const override { return includeToken_; }
    std::optional<URL> url() override;

private:
    std::optional<std::string> address_;
    bool includeToken_;
};

// A service with one GET operation and one POST operation, as the kit's services declare them.
class TestService : public ZVBaseService {
public:
    static std::shared_ptr<URLSessionDataTask> get(
        std::shared_ptr<ZVBaseRequest> request,
        std::function<void(std::shared_ptr<TestResponse>)> completionHandler) {
        return send<TestResponse>(std::move(request), std::move(completionHandler));
    }

    static std::shared_ptr<URLSessionDataTask> post(
        std::shared_ptr<ZVBaseRequest> request,
        std::function<void(std::shared_ptr<TestResponse>)> completionHandler) {
        return send<TestResponse>(std::move(request), std::move(completionHandler),
                                  RequestForm::post);
    }
};
