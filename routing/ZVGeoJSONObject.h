#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/ZVBaseObject.h"
#include "core/ZVRawValue.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"

// A GeoJSON object of one of the four types the kit understands. GeoJSON objects hold only their
// JSON: their children are decoded anew on every read.
class ZVGeoJSONObject : public ZVBaseObject {
public:
    enum class ZVGeoJSONObjectType {
        featureCollection,
        feature,
        polygon,
        point,
    };

    explicit ZVGeoJSONObject(std::optional<JSONValue> json = std::nullopt);

    // The class that the object's "type" names, holding the JSON; nothing for any other type.
    static std::shared_ptr<ZVGeoJSONObject> geoJSONObject(const JSONValue& json);

    std::optional<ZVGeoJSONObjectType> type() const;
    // Whether the coordinate lies in the area that the object covers; false for a type without
    // area.
    virtual bool contains(CLLocationCoordinate2D coordinate) const;
};

template <>
struct ZVRawValues<ZVGeoJSONObject::ZVGeoJSONObjectType> {
    using Type = ZVGeoJSONObject::ZVGeoJSONObjectType;
    static constexpr std::pair<Type, std::string_view> table[] = {
        {Type::featureCollection, "FeatureCollection"},
        {Type::feature, "Feature"},
        {Type::polygon, "Polygon"},
        {Type::point, "Point"},
    };
};
