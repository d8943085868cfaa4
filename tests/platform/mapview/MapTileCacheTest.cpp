#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/FileLocations.h"
#include "platform/mapview/MapDiskTileCache.h"
#include "platform/mapview/MapTile.h"
#include "platform/mapview/MapTileCache.h"

namespace {

// A vector tile of one layer whose line holds `points` points: its cost grows with them.
std::shared_ptr<const MapTile> tileOf(std::size_t points) {
    VectorTile tile;
    VectorTileLayer layer;
    VectorTileFeature feature;
    feature.geometry.push_back(std::vector<CGPoint>(points, CGPoint{1, 2}));
    layer.features.push_back(feature);
    tile.layers().push_back(layer);
    return std::make_shared<const MapTile>(std::move(tile));
}

TEST(MapTileCacheBound, TheLeastRecentlyUsedTilesGoFirstWhenTheBytesRunOver) {
    auto a = tileOf(1000);
    std::size_t each = a->cost();
    MapTileCache cache(3 * each);
    cache.insert("a", a);
    cache.insert("b", tileOf(1000));
    cache.insert("c", tileOf(1000));
    EXPECT_EQ(cache.bytes(), 3 * each);
    ASSERT_NE(cache.tile("a"), nullptr) << "a use makes a the newest";
    cache.insert("d", tileOf(1000));
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b")) << "the least recently used";
    EXPECT_TRUE(cache.contains("c"));
    EXPECT_TRUE(cache.contains("d"));
    cache.insert("d", tileOf(10));
    EXPECT_LT(cache.bytes(), 3 * each) << "a replaced tile's bytes are given back";
    cache.insert("huge", tileOf(100000));
    EXPECT_EQ(cache.count(), 1u) << "a tile over the bound alone stays, to be drawn";
    EXPECT_TRUE(cache.contains("huge"));
}

TEST(MapTileCacheBound, TheDiskCacheKeepsBytesUnderTheUsersCacheFolder) {
    auto home = std::filesystem::temp_directory_path() / ("zv-xdg-" + std::to_string(::getpid()));
    const char* before = std::getenv("XDG_CACHE_HOME");
    std::string saved = before ? before : "";
    ::setenv("XDG_CACHE_HOME", home.c_str(), 1);
    EXPECT_EQ(FileLocations::cachesDirectory(), (home / "zelvanokit").string());
    FileLocations::setCachesDirectory("/somewhere/else");
    EXPECT_EQ(FileLocations::cachesDirectory(), "/somewhere/else");
    FileLocations::setCachesDirectory("");
    before ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");

    MapDiskTileCache disk((home / "tiles").string());
    EXPECT_FALSE(disk.read("http://h/1/2/3.mvt"));
    std::string bytes("\x1a\x00\xff tile", 8);
    disk.write("http://h/1/2/3.mvt", bytes);
    EXPECT_EQ(disk.read("http://h/1/2/3.mvt"), bytes);
    EXPECT_FALSE(disk.read("http://h/1/2/4.mvt"));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home / "tiles")) {
        EXPECT_EQ(entry.path().filename().string().size(), 64u) << "named by the key's digest";
        ++files;
    }
    EXPECT_EQ(files, 1u);
    std::filesystem::remove_all(home);
}

}  // namespace
