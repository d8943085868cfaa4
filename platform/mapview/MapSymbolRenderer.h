#pragma once

#include "platform/mapview/MapDrawnTile.h"
#include "platform/quartz/CGGeometry.h"

class CGContext;
class MapLabelPlacer;
class MapStyleLayer;

// Draws a symbol layer's text labels of one tile through the platform's text drawing: a name
// along the longest straight stretch of a line in view, upright, or centred on a point. Labels the
// placer refuses (overlapping, or repeating a nearby one) are left out.
class MapSymbolRenderer {
public:
    static void draw(CGContext& context, const MapStyleLayer& layer, const MapDrawnTile& tile,
                     double zoom, CGRect viewBounds, MapLabelPlacer& placer);
};
