#pragma once

#include <optional>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "routing/ZVGeoJSONObject.h"

// A GeoJSON Polygon: its first ring bounds the area, every later ring is a hole in it.
class ZVPolygon : public ZVGeoJSONObject {
public:
    using Ring = std::vector<CLLocationCoordinate2D>;

    explicit ZVPolygon(std::optional<JSONValue> json = std::nullopt);

    // The rings of "coordinates", in order. A position is [longitude, latitude, ...]; one
    // without two leading numbers is skipped, and a ring may end up empty.
    std::vector<Ring> coordinates() const;
    // Inside the first ring and inside none of the holes, each ring by the non-zero winding
    // rule on plain longitude-latitude values.
    bool contains(CLLocationCoordinate2D coordinate) const override;
};
