#include "tools/sandbox/MapTiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <vector>

#include <protozero/pbf_writer.hpp>

namespace {

struct TilePoint {
    double x;
    double y;
};

enum Command : std::uint32_t { moveTo = 1, lineTo = 2, closePath = 7 };

std::uint32_t command(Command id, std::uint32_t count) {
    return (count << 3) | id;
}

std::uint32_t zigzag(std::int32_t value) {
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

// Spherical Mercator, in tile units of the addressed tile.
TilePoint tilePoint(SandboxCoordinate coordinate, const TileAddress& tile) {
    double latitude = coordinate.latitude * std::numbers::pi / 180;
    double unitX = (coordinate.longitude + 180) / 360;
    double unitY =
        (1 - std::log(std::tan(std::numbers::pi / 4 + latitude / 2)) / std::numbers::pi) / 2;
    double tiles = std::ldexp(1.0, tile.z);
    return {(unitX * tiles - tile.x) * MapTiles::extent,
            (unitY * tiles - tile.y) * MapTiles::extent};
}

// Liang-Barsky against the buffered tile square; nothing when the segment misses it.
std::optional<std::pair<TilePoint, TilePoint>> clipSegment(TilePoint a, TilePoint b) {
    double low = -MapTiles::buffer;
    double high = MapTiles::extent + MapTiles::buffer;
    double t0 = 0;
    double t1 = 1;
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {a.x - low, high - a.x, a.y - low, high - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return std::nullopt;
            }
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) {
        return std::nullopt;
    }
    return std::pair{TilePoint{a.x + t0 * dx, a.y + t0 * dy},
                     TilePoint{a.x + t1 * dx, a.y + t1 * dy}};
}

class LayerWriter {
public:
    LayerWriter(protozero::pbf_writer& tile, const std::string& name) : layer_(tile, 3) {
        layer_.add_uint32(15, 2);
        layer_.add_string(1, name);
        layer_.add_uint32(5, MapTiles::extent);
    }

    void addFeature(std::uint64_t id, std::uint32_t type,
                    const std::vector<std::pair<std::string, std::string>>& properties,
                    const std::vector<std::uint32_t>& geometry) {
        std::vector<std::uint32_t> tags;
        for (const auto& [key, value] : properties) {
            tags.push_back(indexOf(keys_, key));
            tags.push_back(indexOf(values_, value));
        }
        protozero::pbf_writer feature(layer_, 2);
        feature.add_uint64(1, id);
        feature.add_packed_uint32(2, tags.begin(), tags.end());
        feature.add_enum(3, static_cast<std::int32_t>(type));
        feature.add_packed_uint32(4, geometry.begin(), geometry.end());
    }

    ~LayerWriter() {
        for (const auto& key : keys_) {
            layer_.add_string(3, key);
        }
        for (const auto& value : values_) {
            protozero::pbf_writer text(layer_, 4);
            text.add_string(1, value);
        }
    }

private:
    static std::uint32_t indexOf(std::vector<std::string>& list, const std::string& text) {
        auto found = std::find(list.begin(), list.end(), text);
        if (found == list.end()) {
            list.push_back(text);
            return static_cast<std::uint32_t>(list.size() - 1);
        }
        return static_cast<std::uint32_t>(found - list.begin());
    }

    protozero::pbf_writer layer_;
    std::vector<std::string> keys_;
    std::vector<std::string> values_;
};

class GeometryWriter {
public:
    void moveTo(TilePoint point) {
        commands_.push_back(command(Command::moveTo, 1));
        add(point);
    }
    void lineTo(TilePoint point) {
        commands_.push_back(command(Command::lineTo, 1));
        add(point);
    }
    void close() { commands_.push_back(command(Command::closePath, 1)); }
    const std::vector<std::uint32_t>& commands() const { return commands_; }

private:
    void add(TilePoint point) {
        auto x = static_cast<std::int32_t>(std::lround(point.x));
        auto y = static_cast<std::int32_t>(std::lround(point.y));
        commands_.push_back(zigzag(x - cursorX_));
        commands_.push_back(zigzag(y - cursorY_));
        cursorX_ = x;
        cursorY_ = y;
    }

    std::vector<std::uint32_t> commands_;
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
};

}  // namespace

MapTiles::MapTiles(const StreetGrid& grid) : grid_(grid) {}

std::optional<TileAddress> MapTiles::addressOf(const std::string& path) {
    static const std::regex pattern(R"(/tiles/(\d{1,2})/(\d{1,6})/(\d{1,6})\.mvt)");
    std::smatch match;
    if (!std::regex_match(path, match, pattern)) {
        return std::nullopt;
    }
    return TileAddress{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])};
}

ServiceReply MapTiles::tile(const TileAddress& address) const {
    long tiles = 1L << std::min(address.z, 30);
    if (address.z > maximumZoom || address.x >= tiles || address.y >= tiles) {
        return ServiceReply::serverError(404, "No tile is served at that address.");
    }
    return ServiceReply::text(encode(address), "application/vnd.mapbox-vector-tile");
}

std::string MapTiles::encode(const TileAddress& address) const {
    std::string bytes;
    protozero::pbf_writer tile(bytes);
    int reach = grid_.serviceAreaBlocks() * StreetGrid::quartersPerBlock;
    {
        LayerWriter layer(tile, "streets");
        std::uint64_t id = 1;
        for (const auto& line : grid_.allLines()) {
            int across = line.index * StreetGrid::quartersPerBlock;
            bool street = line.axis == GridAxis::eastWest;
            auto from =
                grid_.coordinateOf(street ? GridPoint{-reach, across} : GridPoint{across, -reach});
            auto to =
                grid_.coordinateOf(street ? GridPoint{reach, across} : GridPoint{across, reach});
            auto clipped = clipSegment(tilePoint(from, address), tilePoint(to, address));
            ++id;
            if (!clipped) {
                continue;
            }
            GeometryWriter geometry;
            geometry.moveTo(clipped->first);
            geometry.lineTo(clipped->second);
            layer.addFeature(id, 2, {{"name", grid_.name(line)}, {"func", grid_.function(line)}},
                             geometry.commands());
        }
    }
    {
        // The service area is a rectangle, so clamping its corners to the buffered square
        // clips it exactly.
        LayerWriter layer(tile, "area");
        auto ring = grid_.boundaryRing();
        std::vector<TilePoint> corners;
        double low = -buffer;
        double high = extent + buffer;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            TilePoint point = tilePoint(ring[i], address);
            corners.push_back({std::clamp(point.x, low, high), std::clamp(point.y, low, high)});
        }
        auto [minX, maxX] = std::minmax_element(corners.begin(), corners.end(),
                                                [](auto a, auto b) { return a.x < b.x; });
        auto [minY, maxY] = std::minmax_element(corners.begin(), corners.end(),
                                                [](auto a, auto b) { return a.y < b.y; });
        bool covers = maxX->x > minX->x && maxY->y > minY->y;
        if (covers && corners.size() >= 3) {
            // Clockwise on screen (y down) is the outer ring's winding.
            double area = 0;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const auto& a = corners[i];
                const auto& b = corners[(i + 1) % corners.size()];
                area += a.x * b.y - b.x * a.y;
            }
            if (area < 0) {
                std::reverse(corners.begin(), corners.end());
            }
            GeometryWriter geometry;
            geometry.moveTo(corners[0]);
            for (std::size_t i = 1; i < corners.size(); ++i) {
                geometry.lineTo(corners[i]);
            }
            geometry.close();
            layer.addFeature(1, 3, {{"kind", "service_area"}}, geometry.commands());
        }
    }
    return bytes;
}
