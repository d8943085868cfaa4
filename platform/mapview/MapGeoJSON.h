#pragma once

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/VectorTile.h"

// GeoJSON as one world-sized tile (zoom 0, extent 1): a FeatureCollection, a Feature or a bare
// geometry becomes one layer of features in world units. Geometries it cannot read are left
// out.
class MapGeoJSON {
public:
    static VectorTile tileFrom(const JSONValue& data);
};
