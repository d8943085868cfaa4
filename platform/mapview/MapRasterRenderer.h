#pragma once

#include <cairo.h>

#include "platform/mapview/MapDrawnTile.h"

class MapStyleLayer;

// Paints a raster tile's image over its square.
class MapRasterRenderer {
public:
    static void draw(cairo_t* cairo, const MapStyleLayer& layer, const MapDrawnTile& tile,
                     double zoom);
};
