#pragma once

#include <memory>
#include <string>

#include "core/ZVBaseResponse.h"
#include "routing/ZVFeatureCollection.h"

// The answer to a boundary request.
class ZVBoundaryResponse : public ZVBaseResponse {
public:
    using ZVBaseResponse::ZVBaseResponse;

    std::string className() const override { return "ZVBoundaryResponse"; }

    // The service area, decoded anew at each reading; nothing unless the body is a
    // FeatureCollection.
    std::shared_ptr<ZVFeatureCollection> featureCollection() const;
};
