#pragma once

#include <memory>
#include <optional>

#include "routing/ZVGeoJSONObject.h"

// A GeoJSON Feature; only a Polygon geometry gives it an area.
class ZVFeature : public ZVGeoJSONObject {
public:
    explicit ZVFeature(std::optional<JSONValue> json = std::nullopt);

    // "geometry" as the GeoJSON object it names; nothing for an unknown type.
    std::shared_ptr<ZVGeoJSONObject> geometry() const;
    bool contains(CLLocationCoordinate2D coordinate) const override;
};
