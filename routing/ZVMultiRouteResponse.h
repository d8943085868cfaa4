#pragma once

#include <memory>
#include <string>

#include "routing/ZVMultiRoute.h"
#include "routing/ZVRouteResponse.h"

// The answer to a multi-route request: its errors are treated as a route response's, and its
// route stays empty.
class ZVMultiRouteResponse : public ZVRouteResponse {
public:
    using ZVRouteResponse::ZVRouteResponse;

    std::string className() const override { return "ZVMultiRouteResponse"; }

    // The multi-route of a successful answer; nothing otherwise.
    const std::shared_ptr<ZVMultiRoute>& multiRoute() const { return multiRoute_; }
    void setMultiRoute(std::shared_ptr<ZVMultiRoute> multiRoute) {
        multiRoute_ = std::move(multiRoute);
    }

protected:
    void processResponse() override;

private:
    std::shared_ptr<ZVMultiRoute> multiRoute_;
};
