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
        cacheFolder =
            std::filesystem::temp_directory_path() / ("zv-map-cache-" + std::to_string(::getpid()));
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

UIImage::Pixel pixelAt(const UIImage& image, CGPoint point) {
    return image
        .pixelAt(static_cast<int>(point.x * image.scale()),
                 static_cast<int>(point.y * image.scale()))
        .value_or(UIImage::Pixel{0, 0, 0, 0});
}

int darkPixels(const UIImage& image) {
    int count = 0;
    for (int y = 0; y < image.size().height * image.scale(); ++y) {
        for (int x = 0; x < image.size().width * image.scale(); ++x) {
            auto pixel = image.pixelAt(x, y);
            count += pixel && pixel->red < 110 && pixel->green < 110 && pixel->blue < 110;
        }
    }
    return count;
}

const UIImage::Pixel kBlockFill{0xe9, 0xe4, 0xd8, 255};
const UIImage::Pixel kTrafficGreen{0x4c, 0xaf, 0x50, 255};
const UIImage::Pixel kResidentialWhite{255, 255, 255, 255};
const UIImage::Pixel kRouteBlue{30, 112, 230, 255};

TEST_F(MapSandboxTiles, TheScreenShowsNamedStreetsAtTheCamerasZoomAndBearing) {
    auto blocks = [&](double east, double north) {
        double metres = sandbox.settings().blockMeters;
        double latitude = origin().latitude + north * metres / 111320.0;
        double longitude = origin().longitude +
                           east * metres / (111320.0 * std::cos(origin().latitude * M_PI / 180));
        return CLLocationCoordinate2D{latitude, longitude};
    };
    struct Case {
        const char* style;
        double zoom;
        double direction;
    };
    for (const auto& c :
         {Case{"traffic=1", 16, 30}, Case{"traffic=0", 15.5, 0}, Case{"traffic=1", 17.2, 250}}) {
        SCOPED_TRACE(std::string(c.style) + " zoom " + std::to_string(c.zoom));
        auto map = loadedMap(c.style, c.zoom, c.direction);
        map->addAnnotation(
            MapPolyline::polylineWithCoordinates({blocks(0, 0.7), blocks(0, 3), blocks(2, 3)}));
        auto image = map->snapshotImage(2);
        keep(*image, std::string("sandbox-") + c.style + "-z" + std::to_string(int(c.zoom)) + "-r" +
                         std::to_string(int(c.direction)));
        bool traffic = std::string(c.style) == "traffic=1";
        // Oak Avenue and 1st Street's neighbours through the origin are arterials; the next
        // street north and the avenue east are residential; mid-block is the area's fill.
        EXPECT_EQ(pixelAt(*image, map->convertCoordinateToPoint(blocks(0, 0.5))) == kTrafficGreen,
                  traffic)
            << "the arterial avenue, green in the traffic style only";
        EXPECT_EQ(pixelAt(*image, map->convertCoordinateToPoint(blocks(1, 0.5))),
                  kResidentialWhite);
        EXPECT_EQ(pixelAt(*image, map->convertCoordinateToPoint(blocks(0.5, 0.5))), kBlockFill);
        EXPECT_EQ(pixelAt(*image, map->convertCoordinateToPoint(blocks(0, 0.75))), kRouteBlue)
            << "the route on top";
        EXPECT_GT(darkPixels(*image), 2000) << "street names are drawn";
    }
}

TEST_F(MapSandboxTiles, ASecondScreenOverTheSameStreetsFetchesNoTile) {
    loadedMap("traffic=0", 16, 0);
    auto tiles = [&] {
        std::size_t count = 0;
        for (const auto& request : sandbox.requests()) {
            count += request.path.starts_with("/tiles/");
        }
        return count;
    };
    std::size_t first = tiles();
    EXPECT_GT(first, 0u);
    auto second = loadedMap("traffic=1", 16, 0);
    EXPECT_EQ(tiles(), first) << "both styles share the tiles, from the disk cache";
}

}  // namespace
