#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Vector tile bytes built field by field, so a test can say exactly what a tile holds,
// including fields and commands a well-made tile would not.
class TileBytes {
public:
    struct Feature {
        std::uint32_t type = 2;
        std::vector<std::uint32_t> geometry;
        // A value written "#n" is stored as the number n, any other as text.
        std::vector<std::pair<std::string, std::string>> properties;
        // Key and value indexes added before the properties' own.
        std::vector<std::uint32_t> rawTags;
    };

    static std::uint32_t command(std::uint32_t id, std::uint32_t count) {
        return (count << 3) | id;
    }
    static std::uint32_t zigzag(std::int32_t value) {
        return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
    }
    // A line or ring through absolute points: MoveTo the first, LineTo the rest.
    static std::vector<std::uint32_t> path(const std::vector<std::pair<int, int>>& points,
                                           bool close = false);

    TileBytes& layer(std::string name, std::vector<Feature> features, std::uint32_t extent = 4096);
    // A field no reader knows, at each level (tile, layer, feature).
    TileBytes& withUnknownFields();
    std::string bytes() const;
    // The same bytes gzip-compressed.
    std::string gzipped() const;

private:
    struct Layer {
        std::string name;
        std::vector<Feature> features;
        std::uint32_t extent;
    };
    std::vector<Layer> layers_;
    bool unknownFields_ = false;
};
