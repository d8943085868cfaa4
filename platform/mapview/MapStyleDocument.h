#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/JSONValue.h"

class UIColor;
struct MapCamera;

// What a map view draws of a vector style document (version 8): the background layer's colour
// and the line layers whose source is GeoJSON given inline, with constant colour and width and
// the filters "==", "!=" and "all" of the legacy form. Sources fetched by address (tiles,
// GeoJSON URLs) are not drawn, nor layers with other filters.
class MapStyleDocument {
public:
    MapStyleDocument() = default;
    explicit MapStyleDocument(const JSONValue& style);

    // Null when the style has no background layer with a colour.
    const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
    // The camera the style suggests.
    const std::optional<CLLocationCoordinate2D>& center() const { return center_; }
    const std::optional<double>& zoom() const { return zoom_; }

    // Strokes the line layers into the current graphics context.
    void drawLines(const MapCamera& camera) const;

    // "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)" or "rgba(r, g, b, a)"; null otherwise.
    static std::shared_ptr<UIColor> colorFromText(const std::string& text);

private:
    struct LineLayer {
        std::shared_ptr<UIColor> color;
        double width;
        std::vector<std::vector<CLLocationCoordinate2D>> lines;
    };

    void readLayer(const JSONValue& layer, const JSONValue& sources);

    std::shared_ptr<UIColor> backgroundColor_;
    std::optional<CLLocationCoordinate2D> center_;
    std::optional<double> zoom_;
    std::vector<LineLayer> lineLayers_;
};
