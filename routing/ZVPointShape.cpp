#include "routing/ZVPointShape.h"

#include "routing/ZVGeoJSONPosition.h"

ZVPointShape::ZVPointShape(std::optional<JSONValue> json) : ZVGeoJSONObject(std::move(json)) {}

std::optional<CLLocationCoordinate2D> ZVPointShape::coordinate() const {
    auto member = getValue("coordinates");
    return member ? coordinateOfPosition(*member) : std::nullopt;
}
