#pragma once

#include <optional>

#include "core/ZVBaseRequest.h"

// The service area's boundary (GET "/v5/boundary" below the navigation root): no query and no
// "Authorization".
class ZVBoundaryRequest : public ZVBaseRequest {
public:
    std::optional<URL> url() override;
};
