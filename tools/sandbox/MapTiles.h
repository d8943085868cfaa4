#pragma once

#include <optional>
#include <string>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"
#include "tools/sandbox/StreetGrid.h"

struct TileAddress {
    int z = 0;
    int x = 0;
    int y = 0;
};

// "/tiles/{z}/{x}/{y}.mvt": the street grid as Mapbox Vector Tiles. Layer "streets" holds
// every street and avenue as a line with its "name" and "func"; layer "area" the service
// area's outline as a polygon.
class MapTiles {
public:
    static constexpr int maximumZoom = 16;
    static constexpr std::uint32_t extent = 4096;
    // Tile units beyond each edge that a tile's features reach, so that wide lines join.
    static constexpr int buffer = 128;

    explicit MapTiles(const StreetGrid& grid);

    // The address of a tile path; nothing for another path.
    static std::optional<TileAddress> addressOf(const std::string& path);
    ServiceReply tile(const TileAddress& address) const;
    std::string encode(const TileAddress& address) const;

private:
    const StreetGrid& grid_;
};
