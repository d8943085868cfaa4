#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/mapview/MapLineSimplifier.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapView.h"
#include "platform/quartz/UIImage.h"

namespace {

using Parts = std::vector<std::vector<CGPoint>>;

TEST(MapLineSimplifierTable, OnlyVisibleStretchesAtScreenResolutionAreKept) {
    const CGRect clip{0, 0, 100, 100};
    struct Case {
        const char* name;
        std::vector<CGPoint> points;
        Parts parts;
    };
    const Case cases[] = {
        {"inside, close points along the way dropped, the ends kept",
         {{10, 10}, {10.1, 10}, {10.2, 10}, {20, 10}, {20.1, 10.01}, {30, 30}},
         {{{10, 10}, {20, 10}, {30, 30}}}},
        {"a turn wider than the tolerance stays",
         {{10, 10}, {50, 10}, {50, 50}},
         {{{10, 10}, {50, 10}, {50, 50}}}},
        {"a sharp turn between close points stays",
         {{10, 10}, {19.8, 10}, {19.9, 10}, {20, 10}, {19.9, 10.1}, {19.8, 10.2}, {10, 20}},
         {{{10, 10}, {19.8, 10}, {20, 10}, {10, 20}}}},
        {"wholly to one side: nothing", {{-50, 10}, {-10, 20}, {-30, 90}}, {}},
        {"crossing the view: kept whole, an end outside each side",
         {{-50, 50}, {150, 50}},
         {{{-50, 50}, {150, 50}}}},
        {"leaving and coming back: two stretches",
         {{10, 10}, {150, 10}, {200, 20}, {200, 80}, {150, 90}, {10, 90}},
         {{{10, 10}, {150, 10}}, {{150, 90}, {10, 90}}}},
        {"a corner cut across outside both edges still counts",
         {{-10, 50}, {50, -10}},
         {{{-10, 50}, {50, -10}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            MapLineSimplifier::visibleParts(c.points, CGAffineTransform::identity(), clip, 0.5),
            c.parts);
    }
    auto scaled = MapLineSimplifier::visibleParts({{0.1, 0.1}, {0.2, 0.1}},
                                                  CGAffineTransform::scale(100, 100), clip, 0.5);
    EXPECT_EQ(scaled, (Parts{{{10, 10}, {20, 10}}})) << "points go through the transform";
}

TEST(MapLineSimplifierTable, SkippingChunksOffScreenKeepsTheSameParts) {
    // A spiral about the clip's right edge, in and out of it on every turn.
    std::vector<CGPoint> points;
    for (int i = 0; i < 20000; ++i) {
        double angle = i * 0.002;
        double radius = 5 + i * 0.005;
        points.push_back({75 + radius * std::cos(angle), 50 + radius * std::sin(angle)});
    }
    const CGRect clip{0, 0, 100, 100};
    auto transform =
        CGAffineTransform::scale(2, 2).concatenating(CGAffineTransform::translation(-50, -50));
    auto plain = MapLineSimplifier::visibleParts(points, transform, clip, 0.25);
    auto chunked = MapLineSimplifier::visibleParts(points, MapLineSimplifier::chunkBounds(points),
                                                   transform, clip, 0.25);
    EXPECT_GE(plain.size(), 3u) << "the spiral leaves and comes back";
    EXPECT_EQ(chunked, plain);
}

// A zig-zag route across and far beyond a 390x844 view, given with `perSegment` points along
// each of its straight legs.
std::shared_ptr<MapPolyline> zigzagRoute(const MapView& map, int perSegment) {
    std::vector<CGPoint> turns;
    for (int i = 0; i <= 40; ++i) {
        turns.push_back({-2000.0 + i * 120, i % 2 == 0 ? 100.0 : 700.0});
    }
    std::vector<CLLocationCoordinate2D> coordinates;
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
        for (int step = 0; step < perSegment; ++step) {
            double t = static_cast<double>(step) / perSegment;
            coordinates.push_back(
                map.convertPointToCoordinate({turns[i].x + t * (turns[i + 1].x - turns[i].x),
                                              turns[i].y + t * (turns[i + 1].y - turns[i].y)}));
        }
    }
    coordinates.push_back(map.convertPointToCoordinate(turns.back()));
    return MapPolyline::polylineWithCoordinates(std::move(coordinates));
}

TEST(MapRouteDrawing, ADenseRouteDrawsTheSamePixelsAsASparseOne) {
    auto sparse = std::make_shared<MapView>(CGRect{0, 0, 390, 844});
    sparse->setCenterCoordinate({37.7793, -122.4193}, 16, false);
    auto dense = std::make_shared<MapView>(CGRect{0, 0, 390, 844});
    dense->setCenterCoordinate({37.7793, -122.4193}, 16, false);
    sparse->addAnnotation(zigzagRoute(*sparse, 25));
    dense->addAnnotation(zigzagRoute(*dense, 2500));
    auto a = sparse->snapshotImage(2);
    auto b = dense->snapshotImage(2);
    int routePixels = 0;
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < 844 * 2; ++y) {
        for (int x = 0; x < 390 * 2; ++x) {
            auto pa = a->pixelAt(x, y);
            auto pb = b->pixelAt(x, y);
            routePixels += pa && pa->blue > 200 && pa->red < 100;
            if (pa != pb) {
                ++differing;
                worst = std::max({worst, std::abs(pa->red - pb->red),
                                  std::abs(pa->green - pb->green), std::abs(pa->blue - pb->blue)});
            }
        }
    }
    EXPECT_GT(routePixels, 20000) << "the route crosses the view";
    EXPECT_LE(worst, 16) << "only the antialiasing of " << differing << " edge pixels may differ";
    // The turn points and the legs' middles, where the probes look.
    for (int i = 17; i <= 19; ++i) {
        CGPoint turn{-2000.0 + i * 120, i % 2 == 0 ? 100.0 : 700.0};
        CGPoint next{turn.x + 60, 400};
        for (CGPoint probe : {turn, next}) {
            EXPECT_EQ(a->pixelAt(int(probe.x * 2), int(probe.y * 2)),
                      b->pixelAt(int(probe.x * 2), int(probe.y * 2)))
                << probe.x << "," << probe.y;
            auto pixel = b->pixelAt(int(probe.x * 2), int(probe.y * 2));
            EXPECT_TRUE(pixel && pixel->blue > 200 && pixel->red < 100)
                << probe.x << "," << probe.y;
        }
    }
}

}  // namespace
