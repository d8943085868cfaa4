#include "platform/mapview/MapRenderer.h"

#include <algorithm>
#include <set>

#include "platform/mapview/MapDrawnTile.h"
#include "platform/mapview/MapGeometryRenderer.h"
#include "platform/mapview/MapLabelPlacer.h"
#include "platform/mapview/MapPaintStyle.h"
#include "platform/mapview/MapRasterRenderer.h"
#include "platform/mapview/MapStyleDocument.h"
#include "platform/mapview/MapSymbolRenderer.h"
#include "platform/mapview/MapTile.h"
#include "platform/mapview/MapTileCache.h"
#include "platform/mapview/MapTileCover.h"
#include "platform/quartz/CGContext.h"

namespace {

using Type = MapStyleLayer::Type;

// The tiles of the cover for one tiled source, before any stand-in is looked for.
std::vector<std::pair<MapTileID, MapTileID>> sourceCover(const MapTileSource& source,
                                                         const MapCamera& camera, CGRect area) {
    std::vector<std::pair<MapTileID, MapTileID>> tiles;
    if (!source.isReady()) {
        return tiles;
    }
    int z = std::clamp(MapTileCover::tileZoom(camera.zoomLevel, source.tileSize()), 0, 30);
    for (const auto& cover : MapTileCover::tiles(camera, area, z)) {
        if (auto tile = source.sourceTile(cover)) {
            tiles.push_back({cover, *tile});
        }
    }
    return tiles;
}

std::vector<MapDrawnTile> drawnTiles(const MapTileSource& source, const MapCamera& camera,
                                     CGRect area, MapTileCache& cache,
                                     const MapRenderer::GeoJSONTiles& geoJSON) {
    std::vector<MapDrawnTile> drawn;
    CGAffineTransform unitToView = camera.unitToView();
    if (source.type() == MapTileSource::Type::geojson) {
        auto found = geoJSON.find(source.name());
        if (found == geoJSON.end() || !found->second) {
            return drawn;
        }
        for (const auto& world : MapTileCover::tiles(camera, area, 0)) {
            drawn.push_back({found->second.get(), world, unitToView, world});
        }
        return drawn;
    }
    std::set<std::pair<MapTileID, MapTileID>> seen;
    for (const auto& [cover, tile] : sourceCover(source, camera, area)) {
        MapTileID candidate = tile;
        for (int level = 0; level <= MapRenderer::fallbackLevels; ++level) {
            if (auto loaded = cache.tile(source.tileURL(candidate))) {
                MapTileID shownArea = level == 0 ? tile : cover;
                if (seen.insert({candidate, shownArea}).second) {
                    drawn.push_back({loaded.get(), candidate, unitToView, shownArea});
                }
                break;
            }
            if (candidate.z == 0 || candidate.z <= source.minzoom()) {
                break;
            }
            candidate = candidate.parent();
        }
    }
    // Stand-ins first, so that the tiles proper draw over them.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const MapDrawnTile& a, const MapDrawnTile& b) { return a.id.z < b.id.z; });
    return drawn;
}

void drawBackground(CGContext& context, const MapStyleLayer& layer, double zoom, CGRect area) {
    MapEvaluationContext evaluation{zoom, nullptr};
    MapColor color = layer.paintColor("background-color", evaluation, MapColor{});
    double opacity = layer.paintNumber("background-opacity", evaluation, 1);
    context.paint([&](cairo_t* cairo) {
        MapPaintStyle::setColor(cairo, color, opacity);
        cairo_rectangle(cairo, area.minX(), area.minY(), area.width(), area.height());
        cairo_fill(cairo);
    });
}

}  // namespace

std::vector<MapTileLoader::Request> MapRenderer::wantedTiles(const MapStyleDocument& document,
                                                             const MapCamera& camera, CGRect area,
                                                             const std::string& accessToken) {
    std::vector<MapTileLoader::Request> wanted;
    std::set<std::string> keys;
    for (const auto& [name, source] : document.sources()) {
        if (source.type() == MapTileSource::Type::geojson) {
            continue;
        }
        auto kind = source.type() == MapTileSource::Type::raster ? MapTile::Kind::raster
                                                                 : MapTile::Kind::vector;
        for (const auto& [cover, tile] : sourceCover(source, camera, area)) {
            std::string key = source.tileURL(tile);
            if (keys.insert(key).second) {
                wanted.push_back({key, MapTileSource::withAccessToken(key, accessToken), kind});
            }
        }
    }
    return wanted;
}

void MapRenderer::draw(CGContext& context, const MapStyleDocument& document,
                       const MapCamera& camera, CGRect area, MapTileCache& cache,
                       const GeoJSONTiles& geoJSON) {
    double zoom = camera.zoomLevel;
    std::map<std::string, std::vector<MapDrawnTile>> tilesBySource;
    for (const auto& [name, source] : document.sources()) {
        tilesBySource[name] = drawnTiles(source, camera, area, cache, geoJSON);
    }
    MapLabelPlacer placer;
    for (const auto& layer : document.layers()) {
        if (!layer.showsAt(zoom)) {
            continue;
        }
        if (layer.type() == Type::background) {
            drawBackground(context, layer, zoom, area);
            continue;
        }
        auto tiles = tilesBySource.find(layer.source());
        if (tiles == tilesBySource.end()) {
            continue;
        }
        for (const auto& tile : tiles->second) {
            if (layer.type() == Type::symbol) {
                MapSymbolRenderer::draw(context, layer, tile, zoom, area, placer);
                continue;
            }
            context.paint([&](cairo_t* cairo) {
                if (layer.type() == Type::raster) {
                    MapRasterRenderer::draw(cairo, layer, tile, zoom);
                } else {
                    MapGeometryRenderer::draw(cairo, layer, tile, zoom, area);
                }
            });
        }
    }
}
