#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/mapview/MapTileCover.h"
#include "platform/mapview/MapTileSource.h"

namespace {

std::set<MapTileID> asSet(const std::vector<MapTileID>& tiles) {
    return {tiles.begin(), tiles.end()};
}

TEST(MapTileCoverTable, TheVisibleAreaPicksItsTiles) {
    struct Case {
        const char* name;
        MapCamera camera;
        CGRect area;
        int z;
        std::set<MapTileID> tiles;
    };
    // A camera at the middle of the world, at zoom 1, shows 1024 points of world.
    const Case cases[] = {
        {"the whole world at zoom 0",
         {{0, 0}, {256, 256}, 0, 0},
         {0, 0, 512, 512},
         0,
         {{0, 0, 0, 0}}},
        {"four tiles about the centre",
         {{0, 0}, {100, 100}, 1, 0},
         {0, 0, 200, 200},
         1,
         {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}}},
        {"a small area inside one tile",
         {{40, 100}, {50, 50}, 2, 0},
         {0, 0, 100, 100},
         2,
         {{2, 3, 1, 0}}},
        {"an inset area moves the cover",
         {{0, 0}, {100, 100}, 1, 0},
         {100, 100, 100, 100},
         1,
         {{1, 1, 1, 0}}},
        {"rows stop at the poles",
         {{85, 0}, {100, 100}, 1, 0},
         {0, 0, 200, 200},
         1,
         {{1, 0, 0, 0}, {1, 1, 0, 0}}},
        {"across the antimeridian, columns wrap",
         {{0, 180}, {100, 100}, 1, 0},
         {0, 0, 200, 200},
         1,
         {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}}},
        {"west of the antimeridian, the wrap is negative",
         {{0, -180}, {100, 100}, 1, 0},
         {0, 0, 200, 200},
         1,
         {{1, 1, 0, -1}, {1, 1, 1, -1}, {1, 0, 0, 0}, {1, 0, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(asSet(MapTileCover::tiles(c.camera, c.area, c.z)), c.tiles);
    }
}

TEST(MapTileCoverTable, RotationWidensTheCoverToTheTurnedArea) {
    // A narrow strip along the middle row of zoom-3 tiles: upright it stays in one row, turned
    // a quarter it runs down one column.
    MapCamera camera{{0, 0}, {1000, 20}, 3, 0};
    CGRect strip{0, 0, 2000, 40};
    auto upright = MapTileCover::tiles(camera, strip, 3);
    camera.direction = 90;
    auto turned = MapTileCover::tiles(camera, strip, 3);
    auto rows = [](const std::vector<MapTileID>& tiles) {
        std::set<int> values;
        for (const auto& tile : tiles)
            values.insert(tile.y);
        return values;
    };
    auto columns = [](const std::vector<MapTileID>& tiles) {
        std::set<int> values;
        for (const auto& tile : tiles)
            values.insert(tile.x);
        return values;
    };
    EXPECT_EQ(rows(upright), (std::set<int>{3, 4}));
    EXPECT_EQ(columns(upright), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(columns(turned), (std::set<int>{3, 4}));
    EXPECT_EQ(rows(turned), (std::set<int>{2, 3, 4, 5}));
    camera.direction = 45;
    auto diagonal = MapTileCover::tiles(camera, strip, 3);
    EXPECT_LT(diagonal.size(), 16u) << "the turned strip touches only the tiles along it";
    EXPECT_GE(diagonal.size(), 4u);
}

TEST(MapTileCoverTable, TileZoomAndSourceRangeChooseTheFetchedTile) {
    struct Case {
        double cameraZoom;
        double tileSize;
        int z;
    };
    for (const auto& c : {Case{15.7, 512, 15}, Case{15.7, 256, 16}, Case{0.2, 512, 0}}) {
        EXPECT_EQ(MapTileCover::tileZoom(c.cameraZoom, c.tileSize), c.z) << c.cameraZoom;
    }
    auto source = MapTileSource::make(
        "s", JSONValue::parse(R"({"type": "vector", "tiles": ["http://h/{z}/{x}/{y}.mvt"],
                                  "minzoom": 4, "maxzoom": 14})"));
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->sourceTile({3, 1, 1, 0})) << "below minzoom nothing is fetched";
    EXPECT_EQ(source->sourceTile({12, 5, 6, 0}), (MapTileID{12, 5, 6, 0}));
    EXPECT_EQ(source->sourceTile({16, 4 * 100 + 3, 4 * 200 + 1, 1}), (MapTileID{14, 100, 200, 1}))
        << "past maxzoom the source's deepest tile is overzoomed";
    EXPECT_EQ(source->tileURL({14, 100, 200, 1}), "http://h/14/100/200.mvt");
    EXPECT_EQ(MapTileSource::withAccessToken("http://h/1/2/3.mvt", "a b&c"),
              "http://h/1/2/3.mvt?access_token=a%20b%26c");
    EXPECT_EQ(MapTileSource::withAccessToken("http://h/t.mvt?v=2", "k"),
              "http://h/t.mvt?v=2&access_token=k");
    EXPECT_EQ(MapTileSource::withAccessToken("http://h/t.mvt", ""), "http://h/t.mvt");
}

}  // namespace
