#include "platform/mapview/MapStyleLayer.h"

#include <map>

#include "platform/mapview/MapFilter.h"

namespace {

const std::map<std::string, MapStyleLayer::Type, std::less<>> kTypes = {
    {"background", MapStyleLayer::Type::background},
    {"fill", MapStyleLayer::Type::fill},
    {"line", MapStyleLayer::Type::line},
    {"circle", MapStyleLayer::Type::circle},
    {"raster", MapStyleLayer::Type::raster},
    {"symbol", MapStyleLayer::Type::symbol},
};

// The paint and layout properties drawn, per layer type; "visibility" holds for every type.
struct KnownProperties {
    std::set<std::string> paint;
    std::set<std::string> layout;
};

const std::map<MapStyleLayer::Type, KnownProperties>& knownProperties() {
    using Type = MapStyleLayer::Type;
    static const std::map<Type, KnownProperties> table = {
        {Type::background, {{"background-color", "background-opacity"}, {}}},
        {Type::fill, {{"fill-color", "fill-opacity", "fill-outline-color"}, {}}},
        {Type::line,
         {{"line-color", "line-width", "line-opacity", "line-dasharray"},
          {"line-cap", "line-join"}}},
        {Type::circle,
         {{"circle-radius", "circle-color", "circle-opacity", "circle-stroke-width",
           "circle-stroke-color"},
          {}}},
        {Type::raster, {{"raster-opacity"}, {}}},
        {Type::symbol,
         {{"text-color", "text-opacity", "text-halo-color", "text-halo-width"},
          {"text-field", "text-size", "text-font"}}},
    };
    return table;
}

void collectUnknownProperties(const JSONValue& values, const std::set<std::string>& known,
                              const std::string& kind, std::set<std::string>& skipped) {
    for (const auto& [key, value] : values.object().value_or(std::map<std::string, JSONValue>{})) {
        if (!known.contains(key) && key != "visibility") {
            skipped.insert(kind + " property \"" + key + "\"");
        }
    }
}

void collectValues(const JSONValue& values, std::set<std::string>& names) {
    for (const auto& [key, value] : values.object().value_or(std::map<std::string, JSONValue>{})) {
        MapExpression::collectUnknownOperators(value, names);
    }
}

}  // namespace

std::optional<MapStyleLayer> MapStyleLayer::make(const JSONValue& json,
                                                 std::set<std::string>& skipped) {
    auto typeName = json["type"].string().value_or("");
    auto found = kTypes.find(typeName);
    if (found == kTypes.end()) {
        skipped.insert("layer type \"" + typeName + "\"");
        return std::nullopt;
    }
    MapStyleLayer layer;
    layer.type_ = found->second;
    layer.id_ = json["id"].string().value_or("");
    layer.source_ = json["source"].string().value_or("");
    layer.sourceLayer_ = json["source-layer"].string().value_or("");
    layer.minzoom_ = json["minzoom"].number().value_or(0);
    layer.maxzoom_ = json["maxzoom"].number().value_or(24);
    layer.visible_ = json["layout"]["visibility"].string() != "none";
    layer.filter_ = json["filter"];
    layer.paint_ = json["paint"];
    layer.layout_ = json["layout"];
    const auto& known = knownProperties().at(layer.type_);
    collectUnknownProperties(layer.paint_, known.paint, "paint", skipped);
    collectUnknownProperties(layer.layout_, known.layout, "layout", skipped);
    return layer;
}

bool MapStyleLayer::showsAt(double zoom) const {
    return visible_ && zoom >= minzoom_ && zoom < maxzoom_;
}

bool MapStyleLayer::passesFilter(const MapEvaluationContext& context) const {
    return MapFilter::passes(filter_, context);
}

MapValue MapStyleLayer::paint(std::string_view name, const MapEvaluationContext& context) const {
    return MapExpression::evaluate(paint_[name], context);
}

MapValue MapStyleLayer::layout(std::string_view name, const MapEvaluationContext& context) const {
    return MapExpression::evaluate(layout_[name], context);
}

double MapStyleLayer::paintNumber(std::string_view name, const MapEvaluationContext& context,
                                  double fallback) const {
    return mapvalue::number(paint(name, context)).value_or(fallback);
}

double MapStyleLayer::layoutNumber(std::string_view name, const MapEvaluationContext& context,
                                   double fallback) const {
    return mapvalue::number(layout(name, context)).value_or(fallback);
}

MapColor MapStyleLayer::paintColor(std::string_view name, const MapEvaluationContext& context,
                                   MapColor fallback) const {
    return mapvalue::color(paint(name, context)).value_or(fallback);
}

std::string MapStyleLayer::layoutText(std::string_view name, const MapEvaluationContext& context,
                                      const std::string& fallback) const {
    auto value = layout(name, context);
    return std::holds_alternative<std::monostate>(value) ? fallback : mapvalue::display(value);
}

void MapStyleLayer::collectUnknownOperators(std::set<std::string>& names) const {
    MapFilter::collectUnknownOperators(filter_, names);
    collectValues(paint_, names);
    collectValues(layout_, names);
}
