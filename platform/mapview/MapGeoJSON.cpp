#include "platform/mapview/MapGeoJSON.h"

#include "platform/mapview/MapCamera.h"

namespace {

using GeometryType = VectorTileFeature::GeometryType;
using Parts = std::vector<std::vector<CGPoint>>;

std::optional<CGPoint> pointFrom(const JSONValue& position) {
    auto values = position.array();
    if (values.size() < 2 || !values[0].number() || !values[1].number()) {
        return std::nullopt;
    }
    return MapCamera::unitPoint({*values[1].number(), *values[0].number()});
}

std::vector<CGPoint> pointsFrom(const JSONValue& positions) {
    std::vector<CGPoint> points;
    for (const auto& position : positions.array()) {
        if (auto point = pointFrom(position)) {
            points.push_back(*point);
        }
    }
    return points;
}

void appendParts(const JSONValue& list, Parts& parts) {
    for (const auto& part : list.array()) {
        parts.push_back(pointsFrom(part));
    }
}

// The feature's type and parts; unknown for a geometry it cannot read.
std::pair<GeometryType, Parts> geometryFrom(const JSONValue& geometry) {
    auto type = geometry["type"].string().value_or("");
    JSONValue coordinates = geometry["coordinates"];
    Parts parts;
    if (type == "Point") {
        auto point = pointFrom(coordinates);
        return point ? std::pair{GeometryType::point, Parts{{*point}}}
                     : std::pair{GeometryType::unknown, Parts{}};
    }
    if (type == "MultiPoint") {
        return {GeometryType::point, {pointsFrom(coordinates)}};
    }
    if (type == "LineString") {
        return {GeometryType::lineString, {pointsFrom(coordinates)}};
    }
    if (type == "MultiLineString" || type == "Polygon") {
        appendParts(coordinates, parts);
        return {type == "Polygon" ? GeometryType::polygon : GeometryType::lineString, parts};
    }
    if (type == "MultiPolygon") {
        for (const auto& polygon : coordinates.array()) {
            appendParts(polygon, parts);
        }
        return {GeometryType::polygon, parts};
    }
    return {GeometryType::unknown, {}};
}

void appendFeature(const JSONValue& feature, VectorTileLayer& layer) {
    bool wrapped = feature["type"].string() == "Feature";
    auto [type, parts] = geometryFrom(wrapped ? feature["geometry"] : feature);
    if (type == GeometryType::unknown) {
        return;
    }
    VectorTileFeature result;
    result.type = type;
    result.geometry = std::move(parts);
    if (auto id = feature["id"].integer(); id && *id >= 0) {
        result.id = static_cast<std::uint64_t>(*id);
    }
    for (const auto& [key, value] :
         feature["properties"].object().value_or(std::map<std::string, JSONValue>{})) {
        result.properties[key] = mapvalue::fromJSON(value);
    }
    layer.features.push_back(std::move(result));
}

}  // namespace

VectorTile MapGeoJSON::tileFrom(const JSONValue& data) {
    VectorTileLayer layer;
    layer.extent = 1;
    if (data["type"].string() == "FeatureCollection") {
        for (const auto& feature : data["features"].array()) {
            appendFeature(feature, layer);
        }
    } else {
        appendFeature(data, layer);
    }
    VectorTile tile;
    tile.layers().push_back(std::move(layer));
    return tile;
}
