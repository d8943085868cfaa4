#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "platform/mapview/VectorTile.h"
#include "tests/tools/sandbox/SandboxFixture.h"
#include "tools/sandbox/MapTiles.h"

namespace {

using MapTilesTest = SandboxFixture;

struct TilePosition {
    int x, y;
    double unitX, unitY;
};

// The tile at zoom z holding the coordinate, and the coordinate's place in it (0...4096).
TilePosition positionOf(SandboxCoordinate coordinate, int z) {
    double latitude = coordinate.latitude * std::numbers::pi / 180;
    double tiles = std::ldexp(1.0, z);
    double x = (coordinate.longitude + 180) / 360 * tiles;
    double y = (1 - std::log(std::tan(std::numbers::pi / 4 + latitude / 2)) / std::numbers::pi) /
               2 * tiles;
    return {static_cast<int>(x), static_cast<int>(y), (x - std::floor(x)) * 4096,
            (y - std::floor(y)) * 4096};
}

std::string path(int z, int x, int y) {
    return "/tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) +
           ".mvt";
}

TEST_F(MapTilesTest, TheOriginTileHoldsTheNamedStreetsWhereTheyLie) {
    auto origin = server->settings().gridOrigin;
    auto at = positionOf(origin, 16);
    auto result = get(path(16, at.x, at.y), false);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/vnd.mapbox-vector-tile");
    std::string error;
    auto tile = VectorTile::decode(result->body, error);
    ASSERT_TRUE(tile) << error;
    const auto* streets = tile->layer("streets");
    ASSERT_NE(streets, nullptr);
    ASSERT_NE(tile->layer("area"), nullptr);
    EXPECT_EQ(tile->layer("area")->features.size(), 1u);
    std::set<std::string> functions;
    const VectorTileFeature* oak = nullptr;
    for (const auto& feature : streets->features) {
        EXPECT_EQ(feature.type, VectorTileFeature::GeometryType::lineString);
        functions.insert(mapvalue::text(feature.properties.at("func")).value_or(""));
        if (feature.properties.at("name") == MapValue{std::string("Oak Avenue")}) {
            oak = &feature;
        }
    }
    EXPECT_TRUE(functions.contains("arterial"));
    EXPECT_TRUE(functions.contains("residential"));
    ASSERT_NE(oak, nullptr) << "the avenue through the origin";
    ASSERT_EQ(oak->geometry.size(), 1u);
    for (const auto& point : oak->geometry[0]) {
        EXPECT_NEAR(point.x, at.unitX, 1) << "a north-south line at the origin's longitude";
        EXPECT_GE(point.y, -MapTiles::buffer);
        EXPECT_LE(point.y, MapTiles::extent + MapTiles::buffer) << "clipped to the buffered tile";
    }
}

TEST_F(MapTilesTest, TilesAwayFromTheCityAreEmptyAndBadAddressesAreRefused) {
    auto far = positionOf({0, 0}, 14);
    std::string error;
    auto result = get(path(14, far.x, far.y), false);
    ASSERT_TRUE(result);
    auto tile = VectorTile::decode(result->body, error);
    ASSERT_TRUE(tile) << error;
    EXPECT_TRUE(tile->layer("streets")->features.empty());
    EXPECT_TRUE(tile->layer("area")->features.empty());
    for (const auto& bad : {path(17, 0, 0), path(2, 4, 0), std::string("/tiles/1/0/x.mvt")}) {
        auto refused = get(bad, false);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404) << bad;
    }
}

TEST_F(MapTilesTest, BothStylesDrawFromTheTilesLayers) {
    for (const auto* query : {"/map-style.json?traffic=0", "/map-style.json?traffic=1"}) {
        auto style = json(get(query, false));
        auto templates = style["sources"]["grid"]["tiles"];
        ASSERT_EQ(templates.size(), 1u);
        EXPECT_EQ(templates[0], server->baseURL() + "/tiles/{z}/{x}/{y}.mvt");
        for (const auto& layer : style["layers"]) {
            if (layer.contains("source-layer")) {
                EXPECT_TRUE(layer["source-layer"] == "streets" || layer["source-layer"] == "area");
            }
        }
    }
}

}  // namespace
