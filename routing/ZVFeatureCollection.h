#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "routing/ZVFeature.h"
#include "routing/ZVGeoJSONObject.h"

// A GeoJSON FeatureCollection: the service area is the union of its features.
class ZVFeatureCollection : public ZVGeoJSONObject {
public:
    explicit ZVFeatureCollection(std::optional<JSONValue> json = std::nullopt);

    // The elements of "features" that are Features, in order; others are dropped.
    std::vector<std::shared_ptr<ZVFeature>> features() const;
    // True when any feature contains the coordinate.
    bool contains(CLLocationCoordinate2D coordinate) const override;
};
