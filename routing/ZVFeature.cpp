#include "routing/ZVFeature.h"

#include "routing/ZVPolygon.h"

ZVFeature::ZVFeature(std::optional<JSONValue> json) : ZVGeoJSONObject(std::move(json)) {}

std::shared_ptr<ZVGeoJSONObject> ZVFeature::geometry() const {
    auto member = getValue("geometry");
    return member ? geoJSONObject(*member) : nullptr;
}

bool ZVFeature::contains(CLLocationCoordinate2D coordinate) const {
    auto polygon = std::dynamic_pointer_cast<ZVPolygon>(geometry());
    return polygon && polygon->contains(coordinate);
}
