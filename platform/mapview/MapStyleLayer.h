#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapExpression.h"
#include "platform/mapview/MapValue.h"

// One layer of a style document: what it draws, from which source and source layer, at which
// zooms, and its paint and layout values (constants, functions or expressions).
class MapStyleLayer {
public:
    enum class Type { background, fill, line, circle, raster, symbol };

    // Nothing for a layer of a type that is not drawn; its type then joins `skipped`, as do
    // the paint and layout properties of a drawn layer that are not.
    static std::optional<MapStyleLayer> make(const JSONValue& layer,
                                             std::set<std::string>& skipped);

    Type type() const { return type_; }
    const std::string& id() const { return id_; }
    const std::string& source() const { return source_; }
    const std::string& sourceLayer() const { return sourceLayer_; }
    // Shown at minzoom and above, below maxzoom, unless "visibility" is "none".
    bool showsAt(double zoom) const;
    bool passesFilter(const MapEvaluationContext& context) const;

    MapValue paint(std::string_view name, const MapEvaluationContext& context) const;
    MapValue layout(std::string_view name, const MapEvaluationContext& context) const;
    double paintNumber(std::string_view name, const MapEvaluationContext& context,
                       double fallback) const;
    double layoutNumber(std::string_view name, const MapEvaluationContext& context,
                        double fallback) const;
    MapColor paintColor(std::string_view name, const MapEvaluationContext& context,
                        MapColor fallback) const;
    std::string layoutText(std::string_view name, const MapEvaluationContext& context,
                           const std::string& fallback) const;
    const JSONValue& paintValues() const { return paint_; }
    const JSONValue& layoutValues() const { return layout_; }
    // The operators of its filter and values that are not evaluated.
    void collectUnknownOperators(std::set<std::string>& names) const;

private:
    Type type_ = Type::background;
    std::string id_;
    std::string source_;
    std::string sourceLayer_;
    double minzoom_ = 0;
    double maxzoom_ = 24;
    bool visible_ = true;
    JSONValue filter_;
    JSONValue paint_;
    JSONValue layout_;
};
