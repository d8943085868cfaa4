#pragma once

#include <cairo.h>

#include "platform/mapview/MapDrawnTile.h"
#include "platform/quartz/CGGeometry.h"

class MapStyleLayer;

// Draws a fill, line or circle layer's features of one tile on Cairo, in view points, over
// the area of the view.
class MapGeometryRenderer {
public:
    static void draw(cairo_t* cairo, const MapStyleLayer& layer, const MapDrawnTile& tile,
                     double zoom, CGRect area);
};
