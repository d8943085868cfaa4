#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocation.h"
#include "platform/corelocation/CLLocationManager.h"
#include "platform/foundation/URL.h"
#include "platform/mapview/MapPointAnnotation.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapUserLocation.h"
#include "platform/mapview/MapView.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"

namespace {

const CLLocationCoordinate2D kCityCenter{37.7749, -122.4194};

// A style with a blue-grey background and one red street running east-west through the city
// centre; a second street, filtered out, runs north-south.
const char* kStyle = R"style({
  "version": 8, "name": "Test City", "center": [-122.4194, 37.7749], "zoom": 15,
  "sources": {"streets": {"type": "geojson", "data": {"type": "FeatureCollection", "features": [
    {"type": "Feature", "properties": {"kind": "main"},
     "geometry": {"type": "LineString", "coordinates": [[-122.43, 37.7749], [-122.41, 37.7749]]}},
    {"type": "Feature", "properties": {"kind": "alley"},
     "geometry": {"type": "LineString", "coordinates": [[-122.4194, 37.77], [-122.4194, 37.78]]}}
  ]}}},
  "layers": [
    {"id": "background", "type": "background", "paint": {"background-color": "#336699"}},
    {"id": "main", "type": "line", "source": "streets", "filter": ["==", "kind", "main"],
     "paint": {"line-color": "rgb(255, 0, 0)", "line-width": 6}}
  ]})style";

UIImage::Pixel pixelAt(const UIImage& image, CGPoint point) {
    return image
        .pixelAt(static_cast<int>(std::floor(point.x * image.scale())),
                 static_cast<int>(std::floor(point.y * image.scale())))
        .value_or(UIImage::Pixel{0, 0, 0, 0});
}

URL styleURL(const LoopbackServer& server, const std::string& path = "/map-style.json?traffic=1") {
    return *URL::parse(server.baseURL() + path);
}

std::shared_ptr<CLLocation> fixAt(CLLocationCoordinate2D coordinate, double course) {
    return std::make_shared<CLLocation>(coordinate, 0, 5, -1, course, 10, Date());
}

// Counts the hook calls and never starts the platform's location services.
class HookedMapView : public MapView {
public:
    using MapView::MapView;

    void validateLocationServices() override { validations.push_back(showsUserLocation()); }
    void didSetStyleURL() override {
        styleAssignments.push_back(styleURL() ? styleURL()->absoluteString() : "none");
    }

    std::vector<bool> validations;
    std::vector<std::string> styleAssignments;
};

TEST(MapViewStyle, TheStyleIsFetchedKeptAndDrawn) {
    LoopbackServer server;
    server.respond("GET", "/map-style.json", LoopbackReply::json(kStyle));

    auto map = std::make_shared<MapView>(CGRect{0, 0, 200, 200}, styleURL(server));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !map->style().isNull(); }));

    auto requests = server.requestsTo("/map-style.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "traffic=1");
    EXPECT_EQ(map->style()["name"].string(), "Test City");
    EXPECT_FALSE(map->styleLoadError());
    EXPECT_NEAR(map->centerCoordinate().latitude, kCityCenter.latitude, 1e-9)
        << "a camera nobody set takes the style's";
    EXPECT_EQ(map->zoomLevel(), 15);

    auto image = map->snapshotImage();
    CGPoint center = map->convertCoordinateToPoint(kCityCenter);
    EXPECT_EQ(pixelAt(*image, {10, 10}), (UIImage::Pixel{0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(pixelAt(*image, {center.x + 30, center.y}), (UIImage::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, {center.x, center.y - 30}), (UIImage::Pixel{0x33, 0x66, 0x99, 255}))
        << "the filtered-out street";
}

TEST(MapViewStyle, AFailedFetchIsAConsoleLineAndKeepsTheStyleHeld) {
    LoopbackServer server;
    server.respond("GET", "/map-style.json", LoopbackReply::json(kStyle));
    server.respond("GET", "/missing.json", LoopbackReply::empty(404));
    server.respond("GET", "/garbage.json", LoopbackReply::text("<html>busy</html>"));
    server.respond("GET", "/array.json", LoopbackReply::json("[1, 2]"));
    std::string refusedBase;
    {
        LoopbackServer gone;
        refusedBase = gone.baseURL();
    }
    struct Case {
        std::string url;
        std::string domain;
    };
    const Case cases[] = {
        {server.baseURL() + "/missing.json", MapViewErrorDomain},
        {server.baseURL() + "/garbage.json", MapViewErrorDomain},
        {server.baseURL() + "/array.json", MapViewErrorDomain},
        {refusedBase + "/map-style.json", NSURLErrorDomain},
    };
    for (const auto& c : cases) {
        auto map = std::make_shared<MapView>(CGRect{0, 0, 50, 50}, styleURL(server));
        ASSERT_TRUE(pumpMainLoopUntil([&] { return !map->style().isNull(); }));
        testing::internal::CaptureStderr();

        map->setStyleURL(URL::parse(c.url));
        bool failed = pumpMainLoopUntil([&] { return map->styleLoadError().has_value(); });

        std::string console = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(failed) << c.url;
        EXPECT_EQ(map->styleLoadError()->domain(), c.domain) << c.url;
        EXPECT_NE(console.find("MapView: the style at " + c.url + " did not load"),
                  std::string::npos)
            << console;
        EXPECT_EQ(map->style()["name"].string(), "Test City") << c.url;
    }
}

TEST(MapViewStyle, EveryAssignmentRunsTheHookAndOnlyTheLatestFetchCounts) {
    LoopbackServer server;
    server.respond("GET", "/old.json", LoopbackReply::json(R"({"name": "old"})").withDelay(0.3));
    server.respond("GET", "/new.json", LoopbackReply::json(R"({"name": "new"})"));
    auto map = std::make_shared<HookedMapView>(CGRect{0, 0, 50, 50}, styleURL(server, "/old.json"));

    map->setStyleURL(styleURL(server, "/new.json"));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !map->style().isNull(); }));
    pumpMainLoopUntil([] { return false; }, 0.6);
    map->setStyleURL(std::nullopt);

    EXPECT_EQ(map->style()["name"].string(), "new");
    EXPECT_EQ(map->styleAssignments,
              (std::vector<std::string>{server.baseURL() + "/new.json", "none"}))
        << "the constructor's assignment runs before a subclass exists";
}

TEST(MapViewAnnotations, AnnotationsAreAddedAndRemovedAsListsAndDrawn) {
    auto map = std::make_shared<MapView>(CGRect{0, 0, 200, 200});
    map->setCenterCoordinate(kCityCenter, 15, false);
    CLLocationCoordinate2D west{kCityCenter.latitude, kCityCenter.longitude - 0.001};
    CLLocationCoordinate2D east{kCityCenter.latitude, kCityCenter.longitude + 0.001};
    auto origin = std::make_shared<MapPointAnnotation>(west, "origin");
    auto line = MapPolyline::polylineWithCoordinates({west, east});
    auto destination = std::make_shared<MapPointAnnotation>(east, "destination");
    auto stranger = std::make_shared<MapPointAnnotation>(kCityCenter);

    map->addAnnotations({origin, line, destination});
    map->addAnnotation(origin);
    EXPECT_EQ(map->annotations(),
              (std::vector<std::shared_ptr<MapAnnotation>>{origin, line, destination}));
    auto drawn = map->snapshotImage();

    map->removeAnnotations({origin, stranger});
    EXPECT_EQ(map->annotations(), (std::vector<std::shared_ptr<MapAnnotation>>{line, destination}));
    map->removeAnnotations(map->annotations());
    EXPECT_TRUE(map->annotations().empty());
    auto cleared = map->snapshotImage();

    CGPoint middle = map->convertCoordinateToPoint(kCityCenter);
    CGPoint pin = map->convertCoordinateToPoint(east);
    auto lineColor = pixelAt(*drawn, middle);
    auto pinColor = pixelAt(*drawn, pin);
    EXPECT_GT(lineColor.blue, 200);
    EXPECT_LT(lineColor.red, 60);
    EXPECT_GT(pinColor.red, 200);
    EXPECT_LT(pinColor.blue, 80);
    EXPECT_EQ(pixelAt(*cleared, middle), pixelAt(*cleared, {5, 5}));
}

TEST(MapViewUserLocation, TheHookRunsAtEachChangeOfTheDisplayAndOfTheWindow) {
    auto map = std::make_shared<HookedMapView>(CGRect{0, 0, 100, 100});
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 100});

    map->setShowsUserLocation(true);
    map->setShowsUserLocation(true);
    window->addSubview(map);
    map->removeFromSuperview();
    map->setShowsUserLocation(false);

    EXPECT_EQ(map->validations, (std::vector<bool>{true, true, true, false}));
}

TEST(MapViewUserLocation, ADelegateFixMovesTheMarkerAndTheTrackingCamera) {
    ScopedManualClock clock;
    auto map = std::make_shared<HookedMapView>(CGRect{0, 0, 200, 300});
    auto manager = std::make_shared<CLLocationManager>();
    map->setCenterCoordinate(kCityCenter, 16, false);
    map->setContentInset({40, 0, 0, 0});
    map->setUserLocationVerticalAlignment(MapAnnotationVerticalAlignment::bottom);
    map->setUserTrackingMode(MapUserTrackingMode::followWithCourse, true);
    CLLocationCoordinate2D there{kCityCenter.latitude + 0.002, kCityCenter.longitude};
    CLLocationCoordinate2D waiting = map->centerCoordinate();

    map->locationManager(*manager, {fixAt(there, 90)});
    EXPECT_EQ(map->userLocation(), nullptr) << "a fix while the user is not shown is ignored";
    EXPECT_EQ(map->centerCoordinate(), waiting);

    map->setShowsUserLocation(true);
    auto fix = fixAt(there, 90);
    map->locationManager(*manager, {fixAt(kCityCenter, 0), fix});
    clock.advance(0.6);

    EXPECT_EQ(map->userLocation()->location(), fix);
    EXPECT_NEAR(map->centerCoordinate().latitude, there.latitude, 1e-9);
    EXPECT_NEAR(map->direction(), 90, 1e-9);
    CGPoint marker = map->convertCoordinateToPoint(there);
    EXPECT_NEAR(marker.x, 100, 1e-6);
    EXPECT_NEAR(marker.y, 300 - 0.15 * 260, 1e-6) << "kept near the bottom of the visible area";
    auto image = map->snapshotImage();
    auto dot = pixelAt(*image, marker);
    EXPECT_GT(dot.blue, 200);
    EXPECT_LT(dot.red, 60);
}

TEST(MapViewUserLocation, DraggingTheMapEndsTrackingWithoutAJump) {
    auto map = std::make_shared<HookedMapView>(CGRect{0, 0, 200, 300});
    auto manager = std::make_shared<CLLocationManager>();
    map->setZoomLevel(16);
    map->setUserLocationVerticalAlignment(MapAnnotationVerticalAlignment::bottom);
    map->setShowsUserLocation(true);
    map->setUserTrackingMode(MapUserTrackingMode::follow, false);
    map->locationManager(*manager, {fixAt(kCityCenter, -1)});
    CGPoint before = map->convertCoordinateToPoint(kCityCenter);

    map->panByOffset({30, -20});

    EXPECT_EQ(map->userTrackingMode(), MapUserTrackingMode::none);
    CGPoint after = map->convertCoordinateToPoint(kCityCenter);
    EXPECT_NEAR(after.x - before.x, 30, 1e-6);
    EXPECT_NEAR(after.y - before.y, -20, 1e-6);
}

}  // namespace
