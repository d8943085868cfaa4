#pragma once

#include <memory>
#include <string>

#include "core/ZVBaseResponse.h"
#include "routing/ZVRoute.h"

// The answer to a route request. A failed answer carries its whole body as the error's
// description, so that the host sees what the routing service said.
class ZVRouteResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVRouteResponse"; }

    // The route of a successful answer; nothing otherwise.
    const std::shared_ptr<ZVRoute>& route() const { return route_; }
    void setRoute(std::shared_ptr<ZVRoute> route) { route_ = std::move(route); }

protected:
    // The base's errors, then, unless the task was cancelled or the body is missing or not UTF-8
    // text, the same domain and code with the body as the only description.
    void processErrors() override;
    void processResponse() override;
    // Whether processResponse() has a body to decode.
    bool hasDecodableBody() const { return json() && !error(); }

private:
    std::shared_ptr<ZVRoute> route_;
};
