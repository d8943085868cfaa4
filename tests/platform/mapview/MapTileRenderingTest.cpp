#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/URL.h"
#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapLabelPlacer.h"
#include "platform/mapview/MapTileLoader.h"
#include "platform/mapview/MapView.h"
#include "platform/quartz/UIImage.h"
#include "tests/platform/mapview/TemporaryTileCache.h"
#include "tests/platform/mapview/TileBytes.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"

namespace {

// One zoom-14 tile, 512 points across, holds everything; the 256-point view sits in its middle,
// so a view point p is tile unit 2048 + (p - 128) * 8.
constexpr int kZ = 14;
constexpr int kX = 2620;
constexpr int kY = 6332;

int unit(double viewPoint) {
    return static_cast<int>(2048 + (viewPoint - 128) * 8);
}

std::string tilePath(int z, int x, int y) {
    return "/t/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".mvt";
}

CLLocationCoordinate2D tileCentre() {
    MapCamera world{{0, 0}, {0, 0}, 0, 0};
    double tiles = std::ldexp(1.0, kZ);
    CGPoint unitCentre{(kX + 0.5) / tiles, (kY + 0.5) / tiles};
    // The world camera at zoom 0 maps unit (0.5, 0.5) to (0, 0): undo that.
    return world.coordinateForPoint(
        {(unitCentre.x - 0.5) * MapCamera::tileSize, (unitCentre.y - 0.5) * MapCamera::tileSize});
}

// With `twin`, a second place label shares the first one's point.
std::string testTile(bool twin = true) {
    using T = TileBytes;
    return TileBytes()
        .layer("water", {{3,
                          T::path({{unit(0), unit(0)},
                                   {unit(100), unit(0)},
                                   {unit(100), unit(256)},
                                   {unit(0), unit(256)}},
                                  true),
                          {},
                          {}}})
        .layer("roads", {{2,
                          T::path({{unit(-50), unit(170)}, {unit(300), unit(170)}}),
                          {{"class", "main"}, {"name", "Long Road Name"}},
                          {}},
                         {2,
                          T::path({{unit(110), unit(60)}, {unit(300), unit(60)}}),
                          {{"class", "minor"}, {"name", "Minor"}},
                          {}},
                         {2,
                          T::path({{unit(-50), unit(230)}, {unit(300), unit(230)}}),
                          {{"class", "dashed"}},
                          {}}})
        .layer("places", twin ? std::vector<TileBytes::Feature>{{1,
                                                                 T::path({{unit(190), unit(110)}}),
                                                                 {{"name", "Town"}},
                                                                 {}},
                                                                {1,
                                                                 T::path({{unit(190), unit(110)}}),
                                                                 {{"name", "Twin"}},
                                                                 {}}}
                              : std::vector<TileBytes::Feature>{{1,
                                                                 T::path({{unit(190), unit(110)}}),
                                                                 {{"name", "Town"}},
                                                                 {}}})
        .layer("pois", {{1, T::path({{unit(220), unit(30)}}), {{"kind", "fuel"}}, {}}})
        .bytes();
}

std::string testStyle(const std::string& base) {
    return R"({"version": 8, "name": "Probe", "sources": {"probe": {"type": "vector",
      "tiles": [")" +
           base + R"(/t/{z}/{x}/{y}.mvt"], "maxzoom": 14}},
     "layers": [
      {"id": "bg", "type": "background", "paint": {"background-color": "#ffffff"}},
      {"id": "water", "type": "fill", "source": "probe", "source-layer": "water",
       "paint": {"fill-color": "#0000ff"}},
      {"id": "roads", "type": "line", "source": "probe", "source-layer": "roads",
       "filter": ["==", ["get", "class"], "main"],
       "paint": {"line-color": "#ff0000",
                 "line-width": ["interpolate", ["linear"], ["zoom"], 14, 10, 16, 30]}},
      {"id": "dashes", "type": "line", "source": "probe", "source-layer": "roads",
       "filter": ["==", "class", "dashed"],
       "paint": {"line-color": "#ff00ff", "line-width": 4, "line-dasharray": [2, 2]}},
      {"id": "pois", "type": "circle", "source": "probe", "source-layer": "pois",
       "paint": {"circle-radius": 6, "circle-color": "#00ff00", "circle-blur": 1}},
      {"id": "heat", "type": "heatmap", "source": "probe", "source-layer": "pois"},
      {"id": "names", "type": "symbol", "source": "probe", "source-layer": "roads",
       "filter": ["==", "class", "main"],
       "layout": {"text-field": ["get", "name"], "text-size": 14},
       "paint": {"text-color": "#000000"}},
      {"id": "places", "type": "symbol", "source": "probe", "source-layer": "places",
       "layout": {"text-field": "{name}", "text-size": 20}, "paint": {"text-color": "#000000"}}
     ]})";
}

UIImage::Pixel pixelAt(const UIImage& image, double x, double y) {
    return image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()))
        .value_or(UIImage::Pixel{0, 0, 0, 0});
}

// Dark pixels (text ink) in a rectangle of points.
int inkIn(const UIImage& image, CGRect area) {
    int ink = 0;
    for (int y = static_cast<int>(area.minY() * image.scale()); y < area.maxY() * image.scale();
         ++y) {
        for (int x = static_cast<int>(area.minX() * image.scale()); x < area.maxX() * image.scale();
             ++x) {
            auto pixel = image.pixelAt(x, y);
            if (pixel && pixel->red < 90 && pixel->green < 90 && pixel->blue < 90) {
                ++ink;
            }
        }
    }
    return ink;
}

class MapTileRendering : public ::testing::Test {
protected:
    void SetUp() override {
        server.respond("GET", "/style.json", LoopbackReply::json(testStyle(server.baseURL())));
        server.respond("GET", tilePath(kZ, kX, kY), LoopbackReply::text(testTile()));
    }
    void TearDown() override { MapView::setAccessToken(""); }

    std::shared_ptr<MapView> mapAt(double zoom, CGSize size = {256, 256}) {
        auto map = std::make_shared<MapView>(CGRect{0, 0, size.width, size.height},
                                             URL::parse(server.baseURL() + "/style.json"));
        EXPECT_TRUE(pumpMainLoopUntil([&] { return !map->style().isNull(); }));
        map->setCenterCoordinate(tileCentre(), zoom, false);
        return map;
    }

    static std::shared_ptr<UIImage> settled(MapView& map) {
        map.snapshotImage(1);
        pumpMainLoopUntil([&] {
            map.snapshotImage(1);
            return map.tileFetchesUnderWay() == 0;
        });
        return map.snapshotImage(2);
    }

    std::size_t tileRequests() const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.path.starts_with("/t/");
        }
        return count;
    }

    TemporaryTileCache cache{"zv-map-render"};
    LoopbackServer server;
};

TEST_F(MapTileRendering, FillsLinesCirclesAndLabelsLandWhereTheTileSays) {
    auto map = mapAt(kZ);
    auto image = settled(*map);
    struct Probe {
        const char* what;
        double x, y;
        UIImage::Pixel pixel;
    };
    const UIImage::Pixel blue{0, 0, 255, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255},
        green{0, 255, 0, 255};
    const Probe probes[] = {
        {"inside the water", 50, 150, blue},
        {"past the water's edge", 104, 150, white},
        {"on the main road, clear of its label", 220, 170, red},
        {"within the road's width", 220, 174, red},
        {"past the road's width", 220, 177, white},
        {"the filtered-out minor road", 200, 60, white},
        {"a dash, 8 points on from the last one's start", 114, 230, {255, 0, 255, 255}},
        {"the gap after it", 122, 230, white},
        {"the next dash", 130, 230, {255, 0, 255, 255}},
        {"the circle's middle", 220, 30, green},
        {"beside the circle", 230, 30, white},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(pixelAt(*image, probe.x, probe.y), probe.pixel) << probe.what;
    }
    EXPECT_GT(inkIn(*image, {140, 95, 100, 30}), 40) << "the place label";
    EXPECT_GT(inkIn(*image, {60, 160, 140, 20}), 40) << "the road's name along it";
    EXPECT_EQ(inkIn(*image, {110, 125, 146, 30}), 0) << "no ink away from the labels";
    EXPECT_EQ(map->styleDocument().skipped(),
              (std::set<std::string>{"layer type \"heatmap\"", "paint property \"circle-blur\""}));
}

TEST_F(MapTileRendering, CollidingLabelsKeepTheFirst) {
    MapLabelPlacer placer;
    EXPECT_TRUE(placer.place("Town", {0, 0, 40, 20}));
    EXPECT_FALSE(placer.place("Twin", {30, 10, 40, 20})) << "overlapping";
    EXPECT_TRUE(placer.place("Twin", {41, 0, 40, 20})) << "side by side";
    EXPECT_FALSE(placer.place("Town", {0, 100, 40, 20})) << "the same name close by";
    EXPECT_TRUE(placer.place("Town", {0, 400, 40, 20})) << "the same name far away";

    // "Town" and "Twin" share one point: the screen shows "Town" alone, ink for ink.
    CGRect label{130, 95, 120, 30};
    auto both = settled(*mapAt(kZ));
    FileLocations::setCachesDirectory((cache.folder() / "second").string());
    server.respond("GET", tilePath(kZ, kX, kY), LoopbackReply::text(testTile(false)));
    auto alone = settled(*mapAt(kZ));
    EXPECT_GT(inkIn(*alone, label), 40);
    EXPECT_EQ(inkIn(*both, label), inkIn(*alone, label));
}

TEST_F(MapTileRendering, ZoomChangesTheDrawnWidthsAndOverzoomsTheLastTile) {
    auto map = mapAt(15);
    auto image = settled(*map);
    // At zoom 15 the interpolated width is 20 points, and the zoom-14 tile is drawn twice as
    // large: the road sits 84 points below the middle, the water's edge 56 left of it.
    double road = 128 + 42 * 2;
    EXPECT_EQ(pixelAt(*image, 220, road + 9), (UIImage::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, 220, road + 12), (UIImage::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*image, 68, 150), (UIImage::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*image, 76, 150), (UIImage::Pixel{255, 255, 255, 255}));
    for (const auto& request : server.requests()) {
        EXPECT_TRUE(request.path.starts_with("/t/14/") || request.path == "/style.json")
            << request.path << ": nothing is fetched past the source's maxzoom";
    }
}

TEST_F(MapTileRendering, ASecondCameraOverTheSameAreaFetchesNothing) {
    {
        auto map = mapAt(kZ);
        settled(*map);
        std::size_t first = tileRequests();
        EXPECT_EQ(first, 1u);
        map->setCenterCoordinate(tileCentre(), kZ + 0.4, false);
        map->setDirection(20, false);
        settled(*map);
        EXPECT_EQ(tileRequests(), first) << "the memory cache";
    }
    std::size_t before = tileRequests();
    auto fresh = mapAt(kZ);
    auto image = settled(*fresh);
    EXPECT_EQ(pixelAt(*image, 50, 150), (UIImage::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(tileRequests(), before) << "the disk cache";
}

TEST_F(MapTileRendering, ADamagedTileOnDiskIsFetchedAgain) {
    std::filesystem::create_directories(cache.folder() / "map-tiles");
    std::ofstream(cache.folder() / "map-tiles" /
                  Digest::sha256Hex(server.baseURL() + tilePath(kZ, kX, kY)))
        << "\x1a\xff not a tile";
    auto image = settled(*mapAt(kZ));
    EXPECT_EQ(server.requestsTo(tilePath(kZ, kX, kY)).size(), 1u);
    EXPECT_EQ(pixelAt(*image, 50, 150), (UIImage::Pixel{0, 0, 255, 255}));
}

TEST_F(MapTileRendering, TileRequestsCarryTheTokenAndKeysDoNot) {
    MapView::setAccessToken("secret token");
    auto map = mapAt(kZ);
    settled(*map);
    auto requests = server.requestsTo(tilePath(kZ, kX, kY));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("access_token"), "secret token");
    // The tile reaches the disk cache on a background queue, after it is drawn.
    const auto folder = cache.folder() / "map-tiles";
    ASSERT_TRUE(pumpMainLoopUntil(
        [&] {
            std::error_code error;
            return !std::filesystem::is_empty(folder, error) && !error;
        },
        5.0));
    bool named = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        named = named || entry.path().filename().string().find("secret") != std::string::npos;
    }
    EXPECT_FALSE(named);
}

TEST_F(MapTileRendering, AtMostSixFetchesAtOnceAndAMovedCameraDropsTheStaleOnes) {
    for (int x = kX - 3; x <= kX + 3; ++x) {
        for (int y = kY - 3; y <= kY + 3; ++y) {
            server.respond("GET", tilePath(kZ, x, y),
                           LoopbackReply::text(testTile()).withDelay(0.5));
        }
    }
    auto map = mapAt(kZ, {2000, 2000});
    map->snapshotImage(1);
    EXPECT_EQ(map->tileFetchesUnderWay(), MapTileLoader::maximumConcurrentFetches);
    map->setCenterCoordinate({0, 0}, kZ, false);
    map->snapshotImage(1);
    EXPECT_LE(map->tileFetchesUnderWay(), MapTileLoader::maximumConcurrentFetches);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    pumpMainLoopUntil([] { return false; }, 0.2);
    std::size_t firstArea = 0;
    for (const auto& request : server.requests()) {
        firstArea += request.path.starts_with("/t/14/" + std::to_string(kX / 10));
    }
    EXPECT_LE(firstArea, MapTileLoader::maximumConcurrentFetches)
        << "the first camera's waiting tiles were never asked for";
    EXPECT_GT(tileRequests(), firstArea) << "the new camera's tiles were";
}

TEST_F(MapTileRendering, AMissingTileIsDrawnFromItsCachedParent) {
    server.respond("GET", "/style.json", LoopbackReply::json([&] {
                       std::string style = testStyle(server.baseURL());
                       style.replace(style.find("\"maxzoom\": 14"), 13, "\"maxzoom\": 16");
                       return style;
                   }()));
    auto map = mapAt(kZ);
    settled(*map);
    map->setCenterCoordinate(tileCentre(), 15, false);
    auto image = settled(*map);
    EXPECT_FALSE(server.requestsTo(tilePath(15, 2 * kX, 2 * kY)).empty())
        << "the child was asked for";
    EXPECT_EQ(pixelAt(*image, 90, 150), (UIImage::Pixel{255, 255, 255, 255}))
        << "the parent drawn twice as large: the water ends 56 points left of the middle";
    EXPECT_EQ(pixelAt(*image, 50, 150), (UIImage::Pixel{0, 0, 255, 255}));
}

TEST_F(MapTileRendering, AFailedTileIsAskedForAgainOnlyAfterAPause) {
    ScopedManualClock clock;
    server.respond("GET", tilePath(kZ, kX, kY), LoopbackReply::empty(503));
    auto map = mapAt(kZ);
    settled(*map);
    ASSERT_EQ(server.requestsTo(tilePath(kZ, kX, kY)).size(), 1u);
    server.respond("GET", tilePath(kZ, kX, kY), LoopbackReply::text(testTile()));
    clock.advance(1);
    settled(*map);
    EXPECT_EQ(server.requestsTo(tilePath(kZ, kX, kY)).size(), 1u) << "not at once";
    clock.advance(std::chrono::duration<double>(MapTileLoader::retryDelay).count());
    auto image = settled(*map);
    EXPECT_EQ(server.requestsTo(tilePath(kZ, kX, kY)).size(), 2u);
    EXPECT_EQ(pixelAt(*image, 50, 150), (UIImage::Pixel{0, 0, 255, 255}));
}

}  // namespace
