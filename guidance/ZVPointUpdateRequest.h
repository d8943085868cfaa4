#pragma once

#include <optional>
#include <vector>

#include "core/ZVBaseRequest.h"
#include "guidance/ZVPointUpdate.h"

// A batch of point records for POST "/pointUpdates" below the configuration's update root. It
// keeps its records when posted; the body is built from them when the POST form is made.
class ZVPointUpdateRequest : public ZVBaseRequest {
public:
    // Rebuilds the body parameters from the batch as it stands.
    std::optional<URL> url() override;
    // True when the batch holds at least one record.
    bool isValid() const override { return !pointUpdates_.empty(); }

    const std::vector<ZVPointUpdate>& pointUpdates() const { return pointUpdates_; }
    void setPointUpdates(std::vector<ZVPointUpdate> pointUpdates) {
        pointUpdates_ = std::move(pointUpdates);
    }
    void appendPointUpdate(ZVPointUpdate pointUpdate) {
        pointUpdates_.push_back(std::move(pointUpdate));
    }

private:
    std::vector<ZVPointUpdate> pointUpdates_;
};
