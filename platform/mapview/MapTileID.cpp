#include "platform/mapview/MapTileID.h"

#include <cmath>

MapTileID MapTileID::parent() const {
    return z == 0 ? *this : MapTileID{z - 1, x / 2, y / 2, wrap};
}

MapTileID MapTileID::ancestor(int zoom) const {
    MapTileID tile = *this;
    while (tile.z > zoom && tile.z > 0) {
        tile = tile.parent();
    }
    return tile;
}

double MapTileID::unitSize() const {
    return std::ldexp(1.0, -z);
}

double MapTileID::unitX() const {
    return wrap + x * unitSize();
}

double MapTileID::unitY() const {
    return y * unitSize();
}

std::string MapTileID::key() const {
    return std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
}
