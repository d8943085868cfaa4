#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapview/MapValue.h"
#include "platform/quartz/CGGeometry.h"

struct VectorTileFeature {
    enum class GeometryType { unknown = 0, point = 1, lineString = 2, polygon = 3 };

    std::optional<std::uint64_t> id;
    GeometryType type = GeometryType::unknown;
    std::map<std::string, MapValue, std::less<>> properties;
    // In the layer's extent: one part a line or ring; points are all in one part.
    std::vector<std::vector<CGPoint>> geometry;
};

struct VectorTileLayer {
    std::string name;
    // Tile units across the tile.
    double extent = 4096;
    std::vector<VectorTileFeature> features;
};

// A tile in the Mapbox Vector Tile protobuf format, plain or gzip-compressed.
class VectorTile {
public:
    // Nothing for bytes that are not a whole tile; `error` then says why.
    static std::optional<VectorTile> decode(std::string_view bytes, std::string& error);

    const std::vector<VectorTileLayer>& layers() const { return layers_; }
    std::vector<VectorTileLayer>& layers() { return layers_; }
    // Null when there is no layer of that name.
    const VectorTileLayer* layer(std::string_view name) const;
    // Roughly the bytes the decoded tile holds.
    std::size_t cost() const;

private:
    std::vector<VectorTileLayer> layers_;
};
