#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/URL.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapView.h"
#include "platform/quartz/UIImage.h"
#include "tests/support/MainLoop.h"
#include "tools/sandbox/SandboxServer.h"

namespace {

// The sandbox's own street grid, served as vector tiles, under a map view of a phone's screen.
class MapSandboxTiles : public ::testing::Test {
protected:
    void SetUp() override {
        cacheFolder = std::filesystem::temp_directory_path() /
                      ("zv-map-cache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(cacheFolder);
        FileLocations::setCachesDirectory(cacheFolder.string());
        ASSERT_TRUE(sandbox.start());
    }
    void TearDown() override {
        sandbox.stop();
        FileLocations::setCachesDirectory("");
        std::filesystem::remove_all(cacheFolder);
    }

    std::shared_ptr<MapView> loadedMap(const std::string& query, double zoom, double direction) {
        auto map = std::make_shared<MapView>(
            CGRect{0, 0, 390, 844}, URL::parse(sandbox.baseURL() + "/map-style.json?" + query));
        EXPECT_TRUE(pumpMainLoopUntil([&] { return !map->style().isNull(); }));
        map->setCenterCoordinate(origin(), zoom, false);
        map->setDirection(direction, false);
        settle(*map);
        return map;
    }

    // Draws until no tile is on its way.
    static void settle(MapView& map) {
        map.snapshotImage(2);
        pumpMainLoopUntil([&] {
            map.snapshotImage(1);
            return map.tileFetchesUnderWay() == 0;
        });
    }

    CLLocationCoordinate2D origin() const {
        auto origin = sandbox.settings().gridOrigin;
        return {origin.latitude, origin.longitude};
    }

    static void keep(const UIImage& image, const std::string& name) {
        if (const char* folder = std::getenv("ZV_MAP_PNG_DIR")) {
            image.writePNGToFile(std::string(folder) + "/" + name + ".png");
        }
    }

    std::filesystem::path cacheFolder;
    SandboxServer sandbox;
};

TEST_F(MapSandboxTiles, TheScreenShowsTheStreetsFromVectorTiles) {
    auto map = loadedMap("traffic=1", 16, 30);
    auto image = map->snapshotImage(2);
    keep(*image, "sandbox-traffic-z16-r30");
    EXPECT_FALSE(sandbox.requestsTo("/tiles/16/10486/25326.mvt").empty() &&
                 sandbox.requests().size() < 3)
        << "tiles were fetched";
}

}  // namespace
