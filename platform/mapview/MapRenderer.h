#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapTileLoader.h"

class CGContext;
class MapStyleDocument;
class MapTile;
class MapTileCache;

// Draws a style document's layers for a camera, tile by tile, from the tiles at hand: a
// missing tile's square is drawn from the nearest cached ancestor.
class MapRenderer {
public:
    // Levels above a missing tile searched for a stand-in.
    static constexpr int fallbackLevels = 6;

    // GeoJSON sources by name, each as one world tile.
    using GeoJSONTiles = std::map<std::string, std::shared_ptr<const MapTile>>;

    // The tiles the camera shows of the area, per tiled source, nearest the centre first; URLs
    // carry the access token, keys do not.
    static std::vector<MapTileLoader::Request> wantedTiles(const MapStyleDocument& document,
                                                           const MapCamera& camera, CGRect area,
                                                           const std::string& accessToken);
    // Layers in order into the context, over the area.
    static void draw(CGContext& context, const MapStyleDocument& document, const MapCamera& camera,
                     CGRect area, MapTileCache& cache, const GeoJSONTiles& geoJSON);
};
