#pragma once

#include "platform/mapview/MapTileID.h"
#include "platform/quartz/CGAffineTransform.h"

class MapTile;

// A loaded tile as a frame draws it: where its tile units land in the view, and the square of
// the view it stands for (an ancestor drawn for a missing tile covers only that tile's square).
struct MapDrawnTile {
    const MapTile* tile = nullptr;
    MapTileID id;
    // From world units to view points.
    CGAffineTransform unitToView;
    // The square drawn, in world units.
    MapTileID area;

    // From the tile's own units (0...extent) to view points.
    CGAffineTransform tileToView(double extent) const;
};
