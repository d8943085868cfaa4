#include "platform/mapview/MapTileCover.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// More than a tall screen at 2x ever needs; a bound against degenerate cameras.
constexpr std::size_t kMaximumTiles = 256;
constexpr double kMaximumWraps = 1000;

using Quad = std::array<CGPoint, 4>;

// Separating axes of the quad's edges: the square [x, x+1] x [y, y+1] lies wholly outside.
bool separated(const Quad& quad, double x, double y) {
    for (std::size_t i = 0; i < quad.size(); ++i) {
        CGPoint from = quad[i];
        CGPoint to = quad[(i + 1) % quad.size()];
        CGPoint normal{to.y - from.y, from.x - to.x};
        auto side = [&](CGPoint p) {
            return normal.x * (p.x - from.x) + normal.y * (p.y - from.y);
        };
        double inside = side(quad[(i + 2) % quad.size()]);
        std::array<CGPoint, 4> corners{{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}};
        bool allOutside = std::all_of(corners.begin(), corners.end(),
                                      [&](CGPoint c) { return side(c) * inside < 0; });
        if (allOutside) {
            return true;
        }
    }
    return false;
}

}  // namespace

int MapTileCover::tileZoom(double cameraZoom, double tileSize) {
    return static_cast<int>(std::floor(cameraZoom + std::log2(MapCamera::tileSize / tileSize)));
}

std::vector<MapTileID> MapTileCover::tiles(const MapCamera& camera, CGRect area, int z) {
    if (z < 0 || z > 30 || area.width() <= 0 || area.height() <= 0) {
        return {};
    }
    double count = std::ldexp(1.0, z);
    Quad quad;
    CGPoint corners[4] = {{area.minX(), area.minY()},
                          {area.maxX(), area.minY()},
                          {area.maxX(), area.maxY()},
                          {area.minX(), area.maxY()}};
    for (int i = 0; i < 4; ++i) {
        CGPoint unit = camera.unitForPoint(corners[i]);
        quad[i] = {unit.x * count, unit.y * count};
    }
    auto [minX, maxX] = std::minmax({quad[0].x, quad[1].x, quad[2].x, quad[3].x});
    auto [minY, maxY] = std::minmax({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
    // A camera that far round the world has no tiles to show (and its wrap would not fit).
    double reach = kMaximumWraps * count;
    if (!(std::abs(minX) < reach) || !(std::abs(maxX) < reach) || !std::isfinite(minY) ||
        !std::isfinite(maxY)) {
        return {};
    }
    // An area that only touches a tile's edge does not show it.
    double firstY = std::max(0.0, std::floor(minY));
    double lastY = std::min(count - 1, std::ceil(maxY) - 1);
    double firstX = std::floor(minX);
    double lastX = std::max(firstX, std::ceil(maxX) - 1);
    if ((lastX - firstX + 1) * (lastY - firstY + 1) > 4.0 * kMaximumTiles) {
        return {};
    }
    CGPoint centre{(minX + maxX) / 2, (minY + maxY) / 2};
    std::vector<std::pair<double, MapTileID>> found;
    for (double y = firstY; y <= lastY; ++y) {
        for (double x = firstX; x <= lastX; ++x) {
            if (separated(quad, x, y)) {
                continue;
            }
            double wrap = std::floor(x / count);
            MapTileID tile{z, static_cast<int>(x - wrap * count), static_cast<int>(y),
                           static_cast<int>(wrap)};
            double dx = x + 0.5 - centre.x;
            double dy = y + 0.5 - centre.y;
            found.push_back({dx * dx + dy * dy, tile});
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<MapTileID> tiles;
    for (const auto& [distance, tile] : found) {
        if (tiles.size() == kMaximumTiles) {
            break;
        }
        tiles.push_back(tile);
    }
    return tiles;
}
