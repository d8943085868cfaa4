#include <gtest/gtest.h>

#include <cairo.h>
#include <jpeglib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/URL.h"
#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapRasterImage.h"
#include "platform/mapview/MapView.h"
#include "platform/quartz/UIImage.h"
#include "tests/platform/mapview/TemporaryTileCache.h"
#include "tests/platform/mapview/TileBytes.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"

namespace {

// The view sits on the middle of the zoom-14 tile (2620, 6332): at zoom 14 a view point p is
// tile unit 2048 + (p - 128) * 8, and the four zoom-15 tiles meet at the view's middle.
constexpr int kX = 2620;
constexpr int kY = 6332;

CLLocationCoordinate2D tileCentre() {
    MapCamera world{{0, 0}, {0, 0}, 0, 0};
    double tiles = std::ldexp(1.0, 14);
    return world.coordinateForPoint({((kX + 0.5) / tiles - 0.5) * MapCamera::tileSize,
                                     ((kY + 0.5) / tiles - 0.5) * MapCamera::tileSize});
}

struct RGB {
    unsigned char red, green, blue;
};

std::string pngOf(RGB colour, int size = 256) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

std::string jpegOf(RGB colour, int size = 256) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(size);
    info.image_height = static_cast<JDIMENSION>(size);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(size) * 3);
    for (int x = 0; x < size; ++x) {
        row[3 * x] = colour.red;
        row[3 * x + 1] = colour.green;
        row[3 * x + 2] = colour.blue;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), length);
    free(buffer);
    return bytes;
}

std::string rasterPath(int x, int y, const char* extension) {
    return "/r/15/" + std::to_string(x) + "/" + std::to_string(y) + "." + extension;
}

class MapSources : public ::testing::Test {
protected:
    void TearDown() override { MapView::setAccessToken(""); }

    std::shared_ptr<UIImage> drawn(const std::string& style) {
        server.respond("GET", "/style.json", LoopbackReply::json(style));
        auto map = std::make_shared<MapView>(CGRect{0, 0, 256, 256},
                                             URL::parse(server.baseURL() + "/style.json"));
        EXPECT_TRUE(pumpMainLoopUntil([&] { return !map->style().isNull(); }));
        map->setCenterCoordinate(tileCentre(), 14, false);
        pumpMainLoopUntil(
            [&] {
                map->snapshotImage(1);
                return map->tileFetchesUnderWay() == 0 &&
                       server.requests().size() >= minimumRequests;
            },
            5);
        map->snapshotImage(1);
        pumpMainLoopUntil([] { return false; }, 0.1);
        return map->snapshotImage(2);
    }

    static UIImage::Pixel at(const UIImage& image, double x, double y) {
        return image.pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2))
            .value_or(UIImage::Pixel{0, 0, 0, 0});
    }

    static bool near(UIImage::Pixel pixel, RGB colour) {
        return std::abs(pixel.red - colour.red) <= 6 && std::abs(pixel.green - colour.green) <= 6 &&
               std::abs(pixel.blue - colour.blue) <= 6;
    }

    TemporaryTileCache cache{"zv-map-sources"};
    std::size_t minimumRequests = 2;
    LoopbackServer server;
};

std::string waterTile() {
    using T = TileBytes;
    auto unit = [](double p) { return static_cast<int>(2048 + (p - 128) * 8); };
    return TileBytes()
        .layer("water", {{3,
                          T::path({{unit(0), unit(0)},
                                   {unit(100), unit(0)},
                                   {unit(100), unit(256)},
                                   {unit(0), unit(256)}},
                                  true),
                          {},
                          {}}})
        .bytes();
}

TEST_F(MapSources, ATileJSONSourceFetchesItsTemplatesWithTheToken) {
    MapView::setAccessToken("tok");
    server.respond("GET", "/tiles.json",
                   LoopbackReply::json(R"({"tilejson": "2.2.0", "tiles": [")" + server.baseURL() +
                                       R"(/t/{z}/{x}/{y}.mvt"], "maxzoom": 14})"));
    server.respond("GET", "/t/14/2620/6332.mvt", LoopbackReply::text(waterTile()));
    minimumRequests = 3;
    auto image = drawn(R"({"version": 8, "sources": {"v": {"type": "vector", "url": ")" +
                       server.baseURL() + R"(/tiles.json"}},
        "layers": [{"id": "w", "type": "fill", "source": "v", "source-layer": "water",
                    "paint": {"fill-color": "#0000ff"}}]})");
    EXPECT_TRUE(near(at(*image, 50, 150), {0, 0, 255}));
    EXPECT_FALSE(near(at(*image, 150, 150), {0, 0, 255}));
    auto tileJSON = server.requestsTo("/tiles.json");
    ASSERT_EQ(tileJSON.size(), 1u);
    EXPECT_EQ(tileJSON[0].param("access_token"), "tok");
}

TEST_F(MapSources, GeoJSONByURLIsFetchedAndDrawn) {
    auto corner = [&](double x, double y) {
        MapCamera camera{tileCentre(), {128, 128}, 14, 0};
        auto c = camera.coordinateForPoint({x, y});
        return "[" + std::to_string(c.longitude) + ", " + std::to_string(c.latitude) + "]";
    };
    server.respond(
        "GET", "/area.geojson",
        LoopbackReply::json(R"({"type": "Feature", "properties": {"kind": "park"},
        "geometry": {"type": "Polygon", "coordinates": [[)" +
                            corner(150, 20) + ", " + corner(250, 20) + ", " + corner(250, 120) +
                            ", " + corner(150, 120) + ", " + corner(150, 20) + "]]}}"));
    auto image = drawn(R"({"version": 8, "sources": {"g": {"type": "geojson", "data": ")" +
                       server.baseURL() + R"(/area.geojson"}},
        "layers": [{"id": "p", "type": "fill", "source": "g", "filter": ["==", "kind", "park"],
                    "paint": {"fill-color": "#00aa00"}}]})");
    EXPECT_TRUE(near(at(*image, 200, 70), {0, 0xaa, 0}));
    EXPECT_FALSE(near(at(*image, 100, 70), {0, 0xaa, 0}));
}

TEST_F(MapSources, RasterTilesInPNGAndJPEGLandOnTheirSquares) {
    for (const char* extension : {"png", "jpg"}) {
        SCOPED_TRACE(extension);
        auto encode = std::string(extension) == "png" ? pngOf : jpegOf;
        for (int x : {2 * kX, 2 * kX + 1}) {
            for (int y : {2 * kY, 2 * kY + 1}) {
                bool first = x == 2 * kX && y == 2 * kY;
                server.respond(
                    "GET", rasterPath(x, y, extension),
                    LoopbackReply::text(encode(first ? RGB{200, 40, 40} : RGB{40, 200, 40}, 256)));
            }
        }
        minimumRequests = 5;
        FileLocations::setCachesDirectory((cache.folder() / extension).string());
        auto image = drawn(R"({"version": 8, "sources": {"r": {"type": "raster", "tileSize": 256,
            "tiles": [")" + server.baseURL() +
                           "/r/{z}/{x}/{y}." + extension + R"("]}},
            "layers": [{"id": "r", "type": "raster", "source": "r"}]})");
        EXPECT_TRUE(near(at(*image, 64, 64), {200, 40, 40})) << "the north-west tile";
        EXPECT_TRUE(near(at(*image, 192, 64), {40, 200, 40}));
        EXPECT_TRUE(near(at(*image, 192, 192), {40, 200, 40}));
    }
}

TEST(MapRasterImageDecoding, DamagedImagesAreRefused) {
    std::string png = pngOf({1, 2, 3}, 8);
    std::string jpeg = jpegOf({1, 2, 3}, 8);
    std::string error;
    for (const auto& good : {png, jpeg}) {
        cairo_surface_t* image = MapRasterImage::decode(good, error);
        ASSERT_NE(image, nullptr) << error;
        EXPECT_EQ(cairo_image_surface_get_width(image), 8);
        cairo_surface_destroy(image);
    }
    for (const auto& bad : {png.substr(0, png.size() / 2), jpeg.substr(0, 20),
                            std::string("GIF89a"), std::string()}) {
        error.clear();
        EXPECT_EQ(MapRasterImage::decode(bad, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
