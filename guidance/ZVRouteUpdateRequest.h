#pragma once

#include <optional>
#include <vector>

#include "core/ZVBaseRequest.h"
#include "guidance/ZVRouteUpdate.h"

// A batch of route records for POST "/routeUpdates" below the configuration's update root. It
// keeps its records when posted; the body is built from them when the POST form is made.
class ZVRouteUpdateRequest : public ZVBaseRequest {
public:
    // Rebuilds the body parameters from the batch as it stands.
    std::optional<URL> url() override;
    // True when the batch holds at least one record.
    bool isValid() const override { return !routeUpdates_.empty(); }

    const std::vector<ZVRouteUpdate>& routeUpdates() const { return routeUpdates_; }
    void setRouteUpdates(std::vector<ZVRouteUpdate> routeUpdates) {
        routeUpdates_ = std::move(routeUpdates);
    }
    void appendRouteUpdate(ZVRouteUpdate routeUpdate) {
        routeUpdates_.push_back(std::move(routeUpdate));
    }

private:
    std::vector<ZVRouteUpdate> routeUpdates_;
};
