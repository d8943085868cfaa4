#pragma once

#include <functional>
#include <memory>

#include "core/ZVBaseRequest.h"
#include "core/ZVBaseResponse.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionDataTask.h"

// The root of the service classes, which have only static operations. It owns the kit's one URL
// session, the configuration gate and the service-call template, so that a service operation is
// one line:
//
//   static std::shared_ptr<URLSessionDataTask> route(
//       std::shared_ptr<ZVRouteRequest> request,
//       std::function<void(std::shared_ptr<ZVRouteResponse>)> completionHandler) {
//       return send<ZVRouteResponse>(std::move(request), std::move(completionHandler));
//   }
class ZVBaseService {
public:
    enum class RequestForm { get, post };

    ZVBaseService() = delete;

    // The one session over which every exchange of the kit runs.
    static URLSession& sharedSession();

    // Runs the handler once the configuration is loaded (at once when it is), or once a load
    // has failed; a load is started when none is under way.
    static void loadConfiguration(std::function<void()> completionHandler);

protected:
    using ExchangeHandler = std::function<void(ZVBaseResponse::Exchange)>;

    // The service-call template: passes the configuration gate, then sends the request's GET or
    // POST form; the Response is built on the session's callback queue and handed to the handler
    // on the main queue. A request whose URL cannot be formed is not sent: its handler gets an
    // unsent response with NSURLErrorBadURL. Gives the started task when the configuration was
    // already loaded at the call, else nothing.
    template <class Response, class Request>
    static std::shared_ptr<URLSessionDataTask> send(
        std::shared_ptr<Request> request,
        std::function<void(std::shared_ptr<Response>)> completionHandler,
        RequestForm form = RequestForm::get) {
        return sendAfterConfiguration(
            std::move(request), form,
            [completionHandler = std::move(completionHandler)](ZVBaseResponse::Exchange exchange) {
                callOnMainQueue(completionHandler,
                                ZVBaseResponse::make<Response>(std::move(exchange)));
            });
    }

    // The run step alone, without the gate: builds the form and starts its task, whose exchange
    // reaches the handler on the session's callback queue. When the form cannot be built the
    // handler gets, at once, an unsent exchange with NSURLErrorBadURL. Gives the started task.
    static std::shared_ptr<URLSessionDataTask> startDataTask(
        const std::shared_ptr<ZVBaseRequest>& request, RequestForm form, ExchangeHandler handler);

    template <class Response>
    static void callOnMainQueue(std::function<void(std::shared_ptr<Response>)> handler,
                                std::shared_ptr<Response> response) {
        DispatchQueue::main().async([handler = std::move(handler), response = std::move(response)] {
            if (handler) {
                handler(response);
            }
        });
    }

private:
    static std::shared_ptr<URLSessionDataTask> sendAfterConfiguration(
        std::shared_ptr<ZVBaseRequest> request, RequestForm form, ExchangeHandler handler);
};
