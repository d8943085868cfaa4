#include "routing/ZVGeoJSONObject.h"

#include "routing/ZVFeature.h"
#include "routing/ZVFeatureCollection.h"
#include "routing/ZVMemberValues.h"
#include "routing/ZVPointShape.h"
#include "routing/ZVPolygon.h"

ZVGeoJSONObject::ZVGeoJSONObject(std::optional<JSONValue> json) : ZVBaseObject(std::move(json)) {}

std::shared_ptr<ZVGeoJSONObject> ZVGeoJSONObject::geoJSONObject(const JSONValue& json) {
    ZVGeoJSONObject probe(json);
    auto type = probe.type();
    if (!type) {
        return nullptr;
    }
    switch (*type) {
        case ZVGeoJSONObjectType::featureCollection:
            return std::make_shared<ZVFeatureCollection>(json);
        case ZVGeoJSONObjectType::feature:
            return std::make_shared<ZVFeature>(json);
        case ZVGeoJSONObjectType::polygon:
            return std::make_shared<ZVPolygon>(json);
        case ZVGeoJSONObjectType::point:
            return std::make_shared<ZVPointShape>(json);
    }
    return nullptr;
}

std::optional<ZVGeoJSONObject::ZVGeoJSONObjectType> ZVGeoJSONObject::type() const {
    auto text = textMember(*this, ZVResponseKey::type);
    return text ? fromRawValue<ZVGeoJSONObjectType>(*text) : std::nullopt;
}

bool ZVGeoJSONObject::contains(CLLocationCoordinate2D) const {
    return false;
}
