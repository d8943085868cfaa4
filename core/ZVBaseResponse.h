#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ZVBaseObject.h"
#include "core/ZVBaseRequest.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/URLSessionDataTask.h"

// The module name that qualifies the kit's class names in error domains.
inline const std::string ZVModuleName = "ZelvanoKit";

// "ZelvanoKit.<class name>".
std::string moduleQualifiedName(std::string_view className);

// The root of every service response: the raw exchange, the parsed body and three hooks that run
// once, in this order, on the finished object of the most derived class: processErrors(),
// processResponse(), processTracking() (the log record). Responses are made only through make()
// and makeUnsent(), never half-built.
//
// A subclass names itself and inherits the constructor:
//
//   class ZVRouteResponse : public ZVBaseResponse {
//   public:
//       using ZVBaseResponse::ZVBaseResponse;
//       std::string className() const override { return "ZVRouteResponse"; }
//   protected:
//       void processResponse() override;
//   };
class ZVBaseResponse : public ZVBaseObject, public std::enable_shared_from_this<ZVBaseResponse> {
public:
    // What the transport delivered for one request, or, with wasSent false, what the kit made up
    // without sending anything.
    struct Exchange {
        std::optional<std::string> data;
        std::shared_ptr<ZVBaseRequest> request;
        std::shared_ptr<const HTTPURLResponse> response;
        std::optional<NSError> error;
        std::shared_ptr<URLSessionDataTask> task;
        bool wasSent = true;
    };

    // Keeps construction in make() and makeUnsent(), where the hooks run.
    class ConstructionKey {
        friend class ZVBaseResponse;
        ConstructionKey() = default;
    };

    template <class Response>
    static std::shared_ptr<Response> make(Exchange exchange) {
        auto response = std::make_shared<Response>(ConstructionKey{}, std::move(exchange));
        static_cast<ZVBaseResponse&>(*response).runHooks();
        return response;
    }

    // An answer made up without sending: no body, reply or task, and never a log record.
    template <class Response>
    static std::shared_ptr<Response> makeUnsent(std::shared_ptr<ZVBaseRequest> request,
                                                std::optional<NSError> error = std::nullopt) {
        Exchange exchange;
        exchange.request = std::move(request);
        exchange.error = std::move(error);
        exchange.wasSent = false;
        return make<Response>(std::move(exchange));
    }

    ZVBaseResponse(ConstructionKey, Exchange exchange);

    // The class's own name, which makes the domain of the errors that processErrors() makes.
    virtual std::string className() const = 0;
    std::string errorDomain() const { return moduleQualifiedName(className()); }

    // The body exactly as received; absent when none arrived.
    const std::optional<std::string>& data() const { return data_; }
    const std::shared_ptr<ZVBaseRequest>& request() const { return request_; }
    const std::shared_ptr<const HTTPURLResponse>& response() const { return response_; }
    const std::optional<NSError>& error() const { return error_; }
    const std::shared_ptr<URLSessionDataTask>& task() const { return task_; }
    // When this object was made.
    Date timestamp() const { return timestamp_; }
    // False for answers that the kit made up without sending.
    bool wasSent() const { return wasSent_; }
    // Whether the body (when there is one) is JSON.
    bool bodyIsJSON() const { return bodyIsJSON_; }

    // Whether the error is a cancelled task's (code -999, whatever the domain).
    bool isCancelled() const;
    // Grants one more retry while the request's budget lasts, counting it on the request.
    bool shouldRetryRequest();

    // The body as the log record reports it; nothing when the body is not JSON.
    virtual std::optional<JSONValue> loggedBody() const;

protected:
    // The transport's error stays; an HTTP status of 400 or more, the server's error object
    // {"error": {"code", "details", "message"}} (which wins) or a 2xx body that is not JSON (for
    // classes that read JSON) becomes the error.
    virtual void processErrors();
    virtual void processResponse() {}
    // Reports a sent exchange to the backend as one log record.
    virtual void processTracking();
    // False for responses whose body is not JSON by nature (audio, plain text).
    virtual bool readsJSON() const { return true; }

    void setError(std::optional<NSError> error) { error_ = std::move(error); }

private:
    void runHooks();
    std::optional<NSError> serverError() const;

    std::optional<std::string> data_;
    std::shared_ptr<ZVBaseRequest> request_;
    std::shared_ptr<const HTTPURLResponse> response_;
    std::optional<NSError> error_;
    std::shared_ptr<URLSessionDataTask> task_;
    Date timestamp_;
    bool wasSent_;
    bool bodyIsJSON_ = false;
};
