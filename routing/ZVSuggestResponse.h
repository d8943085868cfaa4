#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZVBaseResponse.h"
#include "routing/ZVSuggestion.h"

// The answer to a suggest request.
class ZVSuggestResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVSuggestResponse"; }

    // In the service's order; empty for a failed answer.
    const std::vector<std::shared_ptr<ZVSuggestion>>& suggestions() const { return suggestions_; }

protected:
    void processResponse() override;

private:
    std::vector<std::shared_ptr<ZVSuggestion>> suggestions_;
};
