#include "platform/mapview/MapStyleDocument.h"

#include "platform/quartz/UIColor.h"

MapStyleDocument::MapStyleDocument(const JSONValue& style) {
    auto center = style["center"].array();
    if (center.size() >= 2 && center[0].number() && center[1].number()) {
        center_ = CLLocationCoordinate2D{*center[1].number(), *center[0].number()};
    }
    zoom_ = style["zoom"].number();
    for (const auto& [name, json] :
         style["sources"].object().value_or(std::map<std::string, JSONValue>{})) {
        if (auto source = MapTileSource::make(name, json)) {
            sources_.emplace(name, std::move(*source));
        } else {
            skipped_.insert("source type \"" + json["type"].string().value_or("") + "\"");
        }
    }
    std::set<std::string> operators;
    for (const auto& json : style["layers"].array()) {
        if (auto layer = MapStyleLayer::make(json, skipped_)) {
            layer->collectUnknownOperators(operators);
            layers_.push_back(std::move(*layer));
        }
    }
    for (const auto& name : operators) {
        skipped_.insert("expression \"" + name + "\"");
    }
}

std::shared_ptr<UIColor> MapStyleDocument::colorFromText(const std::string& text) {
    auto color = MapColor::fromText(text);
    return color ? UIColor::colorWithRed(color->red, color->green, color->blue, color->alpha)
                 : nullptr;
}
