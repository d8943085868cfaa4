#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZVBaseResponse.h"
#include "routing/ZVCandidate.h"

// The answer to an address-candidates request.
class ZVAddressCandidatesResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVAddressCandidatesResponse"; }

    // In the service's order; empty for a failed answer.
    const std::vector<std::shared_ptr<ZVCandidate>>& candidates() const { return candidates_; }

protected:
    void processResponse() override;

private:
    std::vector<std::shared_ptr<ZVCandidate>> candidates_;
};
