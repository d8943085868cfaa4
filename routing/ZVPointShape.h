#pragma once

#include <optional>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVGeoJSONObject.h"

// A GeoJSON Point; it has no area, so it contains nothing.
class ZVPointShape : public ZVGeoJSONObject {
public:
    explicit ZVPointShape(std::optional<JSONValue> json = std::nullopt);

    // The position of "coordinates"; nothing unless it starts with two numbers.
    std::optional<CLLocationCoordinate2D> coordinate() const;
};
