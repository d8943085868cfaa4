/*
 * Checks tile decoding by encoding small tiles with TileBytes and comparing what
 * VectorTile::decode returns with known values. Well-formed tiles cover geometry, layers,
 * properties and compression; damaged ones must give no tile and a non-empty error. The tables
 * hold one case per row, and SCOPED_TRACE puts the row's name into any failure message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mapview/VectorTile.h"
#include "tests/platform/mapview/TileBytes.h"

namespace {

using Points = std::vector<std::vector<CGPoint>>;
using GeometryType = VectorTileFeature::GeometryType;

// The result refers into the tile, so the tile must outlive it. On an unexpected shape the test is
// marked failed and a static empty feature is returned, which keeps the reference valid while the
// caller carries on.
const VectorTileFeature& onlyFeature(const std::optional<VectorTile>& tile) {
    static const VectorTileFeature none;
    if (!tile || tile->layers().size() != 1 || tile->layers()[0].features.size() != 1) {
        ADD_FAILURE() << "one layer of one feature expected";
        return none;
    }
    return tile->layers()[0].features[0];
}

TEST(VectorTileDecoding, EveryGeometryCommandGivesItsPoints) {
    using T = TileBytes;
    struct Case {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint32_t> geometry;
        GeometryType decodedType;
        Points points;
    };
    // Expected points are absolute although the commands hold steps: in the second case (5,7)
    // followed by the step (-3,-2) gives (2,5). The cursor also survives from one line to the
    // next, so the fourth case starts its second line at (10,0) + (0,5) = (10,5). A closed ring
    // repeats its first point at the end.
    const Case cases[] = {
        {"one point",
         1,
         {T::command(1, 1), T::zigzag(25), T::zigzag(17)},
         GeometryType::point,
         {{{25, 17}}}},
        {"two points in one MoveTo, the second relative",
         1,
         {T::command(1, 2), T::zigzag(5), T::zigzag(7), T::zigzag(-3), T::zigzag(-2)},
         GeometryType::point,
         {{{5, 7}, {2, 5}}}},
        {"a line with negative steps",
         2,
         T::path({{2, 2}, {2, 10}, {-10, 10}}),
         GeometryType::lineString,
         {{{2, 2}, {2, 10}, {-10, 10}}}},
        {"two lines, the second carrying on from the cursor",
         2,
         {T::command(1, 1), T::zigzag(0), T::zigzag(0), T::command(2, 1), T::zigzag(10),
          T::zigzag(0), T::command(1, 1), T::zigzag(0), T::zigzag(5), T::command(2, 1),
          T::zigzag(-10), T::zigzag(0)},
         GeometryType::lineString,
         {{{0, 0}, {10, 0}}, {{10, 5}, {0, 5}}}},
        {"a ring closed back to its start",
         3,
         T::path({{0, 0}, {10, 0}, {10, 10}}, true),
         GeometryType::polygon,
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
        {"a large zig-zag value",
         2,
         T::path({{4000000, -4000000}, {-4000000, 4000000}}),
         GeometryType::lineString,
         {{{4000000, -4000000}, {-4000000, 4000000}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The decoded tile stays in a local because the feature checked below is a reference into
        // it.
        auto tile = VectorTile::decode(
            TileBytes().layer("l", {{c.type, c.geometry, {}, {}}}).bytes(), error);
        ASSERT_TRUE(tile) << error;
        const auto& feature = onlyFeature(tile);
        EXPECT_EQ(feature.type, c.decodedType);
        EXPECT_EQ(feature.geometry, c.points);
    }
}

TEST(VectorTileDecoding, LayersPropertiesAndCompressionAreRead) {
    TileBytes bytes;
    bytes
        .layer(
            "roads",
            {{2, TileBytes::path({{0, 0}, {5, 5}}), {{"name", "Oak Avenue"}, {"lanes", "#2"}}, {}},
             {2, TileBytes::path({{1, 1}, {2, 2}}), {{"name", "Elm Street"}}, {}}})
        .layer("water", {{3, TileBytes::path({{0, 0}, {9, 0}, {9, 9}}, true), {}, {}}}, 512)
        .withUnknownFields();
    // Both encodings go through the same decode call with no hint about compression, so the
    // decoder has to recognise gzip itself. The unknown fields are present in both and must be
    // skipped without disturbing the rest.
    for (const auto& encoded : {bytes.bytes(), bytes.gzipped()}) {
        std::string error;
        auto tile = VectorTile::decode(encoded, error);
        ASSERT_TRUE(tile) << error;
        ASSERT_EQ(tile->layers().size(), 2u);
        const auto* roads = tile->layer("roads");
        ASSERT_NE(roads, nullptr);
        EXPECT_EQ(roads->extent, 4096);
        ASSERT_EQ(roads->features.size(), 2u);
        EXPECT_EQ(roads->features[0].properties.at("name"), MapValue{std::string("Oak Avenue")});
        EXPECT_EQ(roads->features[0].properties.at("lanes"), MapValue{2.0});
        EXPECT_EQ(roads->features[1].properties.at("name"), MapValue{std::string("Elm Street")});
        ASSERT_NE(tile->layer("water"), nullptr);
        EXPECT_EQ(tile->layer("water")->extent, 512);
        EXPECT_EQ(tile->layer("none"), nullptr);
    }
}

TEST(VectorTileDecoding, DamagedTilesAreRefusedWithAReason) {
    using T = TileBytes;
    // The last field written is the extent, and 4096 takes three bytes with its tag. Dropping
    // three bytes therefore leaves a layer whose length prefix promises more than is there.
    std::string good =
        TileBytes().layer("l", {{2, T::path({{0, 0}, {5, 5}}), {{"k", "v"}}, {}}}).bytes();
    auto withFeature = [](TileBytes::Feature feature) {
        return TileBytes().layer("l", {std::move(feature)}).bytes();
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each geometry or tag case breaks one rule. A MoveTo count of 40 needs 80 parameters but gets
    // 2; key index 7 points into an empty key list; a lone 0 has no value index to pair with. The
    // gzip case keeps the 10-byte header and two bytes after it, so the failure comes from the
    // compressed data.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 3)},
        {"not protobuf", "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"},
        {"a damaged gzip stream", TileBytes().layer("l", {}).gzipped().substr(0, 12)},
        {"a LineTo before any MoveTo", withFeature({2, {T::command(2, 1), 2, 2}, {}, {}})},
        {"a ClosePath without a ring", withFeature({3, {T::command(7, 1)}, {}, {}})},
        {"an unknown command", withFeature({2, {T::command(3, 1), 2, 2}, {}, {}})},
        {"a count past its parameters", withFeature({2, {T::command(1, 40), 2, 2}, {}, {}})},
        {"a tag past the keys", withFeature({2, T::path({{0, 0}, {1, 1}}), {}, {7, 0}})},
        {"tags not in pairs", withFeature({2, T::path({{0, 0}, {1, 1}}), {}, {0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(VectorTile::decode(c.bytes, error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    auto empty = VectorTile::decode("", error);
    ASSERT_TRUE(empty) << "an empty tile holds no layers";
    EXPECT_TRUE(empty->layers().empty());
}

}  // namespace
