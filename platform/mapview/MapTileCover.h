#pragma once

#include <vector>

#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapTileID.h"

// Which tiles a camera sees of an area of the view.
class MapTileCover {
public:
    // The tile zoom whose tiles, `tileSize` points wide, are drawn closest to their own size.
    static int tileZoom(double cameraZoom, double tileSize);
    // The tiles at zoom z that the area (rotated with the camera) touches, nearest to its
    // centre first. Columns beyond either side of the world carry their wrap; rows stop at the
    // world's north and south edges.
    static std::vector<MapTileID> tiles(const MapCamera& camera, CGRect area, int z);
};
