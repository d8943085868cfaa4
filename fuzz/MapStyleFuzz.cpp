#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapGeoJSON.h"
#include "platform/mapview/MapRenderer.h"
#include "platform/mapview/MapStyleDocument.h"
#include "platform/mapview/MapTile.h"
#include "platform/mapview/MapTileCache.h"
#include "platform/quartz/UIGraphics.h"

namespace {

// Every tiled source gets this tile: a line, a ring and a point with properties, so that the
// style's filters and values run on real features.
std::shared_ptr<const MapTile> sampleTile() {
    VectorTile tile;
    for (const char* name : {"", "roads", "water", "places"}) {
        VectorTileLayer layer;
        layer.name = name;
        VectorTileFeature line;
        line.type = VectorTileFeature::GeometryType::lineString;
        line.geometry = {{{0, 0}, {2048, 2048}, {4096, 100}}};
        line.properties = {{"name", std::string("Oak Avenue")}, {"class", std::string("street")}};
        VectorTileFeature ring;
        ring.type = VectorTileFeature::GeometryType::polygon;
        ring.geometry = {{{100, 100}, {3000, 100}, {3000, 3000}, {100, 100}}};
        ring.properties = {{"area", 12.0}};
        VectorTileFeature point;
        point.type = VectorTileFeature::GeometryType::point;
        point.geometry = {{{2000, 2000}}};
        point.properties = {{"name", std::string("Town")}, {"rank", 3.0}, {"capital", true}};
        layer.features = {line, ring, point};
        tile.layers().push_back(std::move(layer));
    }
    return std::make_shared<const MapTile>(std::move(tile));
}

}  // namespace

// A style document from a server: parsed, then drawn over a small view at its own camera.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto tile = sampleTile();
    auto json = JSONValue::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    MapStyleDocument document(json);
    MapCamera camera{document.center().value_or(CLLocationCoordinate2D{37.78, -122.42}),
                     {32, 32},
                     std::clamp(document.zoom().value_or(15), 0.0, 22.0),
                     30};
    CGRect area{0, 0, 64, 64};
    MapTileCache cache(8u << 20);
    for (const auto& request : MapRenderer::wantedTiles(document, camera, area, "token")) {
        cache.insert(request.key, tile);
    }
    MapRenderer::GeoJSONTiles geoJSON;
    for (const auto& [name, source] : document.sources()) {
        if (source.type() == MapTileSource::Type::geojson) {
            geoJSON[name] = std::make_shared<const MapTile>(MapGeoJSON::tileFrom(source.data()));
        }
    }
    UIGraphicsBeginImageContextWithOptions(area.size, true, 1);
    MapRenderer::draw(*UIGraphicsGetCurrentContext(), document, camera, area, cache, geoJSON);
    UIGraphicsEndImageContext();
    return 0;
}
