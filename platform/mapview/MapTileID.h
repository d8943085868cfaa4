#pragma once

#include <cstdint>
#include <string>

// A tile of the square Mercator world at zoom z: 2^z columns from the antimeridian eastward
// and 2^z rows from the north edge. `wrap` counts whole worlds east of the first, so that a
// view across the antimeridian draws the same tile on both sides.
struct MapTileID {
    int z = 0;
    int x = 0;
    int y = 0;
    int wrap = 0;

    bool operator==(const MapTileID&) const = default;
    auto operator<=>(const MapTileID&) const = default;

    // The tile one zoom out that holds this one.
    MapTileID parent() const;
    // The same tile at a lower zoom (never below 0); the tile itself at its own zoom or above.
    MapTileID ancestor(int zoom) const;
    // The tile's west and north edges in world units (0...1 over the first world).
    double unitX() const;
    double unitY() const;
    double unitSize() const;
    // "z/x/y" without the wrap.
    std::string key() const;
};
