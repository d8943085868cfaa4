#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapStyleLayer.h"
#include "platform/mapview/MapTileSource.h"

class UIColor;

// What a map view draws of a vector style document (version 8): its sources and its layers in
// order. Layers and sources of kinds it does not draw, and operators it does not evaluate, are
// skipped; `skipped()` names them.
class MapStyleDocument {
public:
    MapStyleDocument() = default;
    explicit MapStyleDocument(const JSONValue& style);

    // The camera the style suggests.
    const std::optional<CLLocationCoordinate2D>& center() const { return center_; }
    const std::optional<double>& zoom() const { return zoom_; }

    const std::vector<MapStyleLayer>& layers() const { return layers_; }
    std::map<std::string, MapTileSource>& sources() { return sources_; }
    const std::map<std::string, MapTileSource>& sources() const { return sources_; }
    const std::set<std::string>& skipped() const { return skipped_; }

    // "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)" or "rgba(r, g, b, a)"; null otherwise.
    static std::shared_ptr<UIColor> colorFromText(const std::string& text);

private:
    std::optional<CLLocationCoordinate2D> center_;
    std::optional<double> zoom_;
    std::map<std::string, MapTileSource> sources_;
    std::vector<MapStyleLayer> layers_;
    std::set<std::string> skipped_;
};
