#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "interface/ZVDrivingSimulatorMapView.h"
#include "interface/ZVMapStyle.h"
#include "interface/ZVMapViewFactory.h"
#include "interface/ZVStyledMapView.h"
#include "platform/foundation/Timer.h"
#include "platform/mapview/MapUserLocation.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "tests/interface/InterfaceFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"

namespace {

// Records the style URL after every assignment, the construction's included.
class RecordingMapView : public ZVStyledMapView {
public:
    RecordingMapView(CGRect frame, std::optional<URL> styleURL)
        : ZVStyledMapView(frame, std::move(styleURL)) {}

    static std::shared_ptr<RecordingMapView> create(std::optional<URL> styleURL) {
        return make<RecordingMapView>(CGRect{0, 0, 200, 200}, std::move(styleURL));
    }

    void didSetStyleURL() override {
        assigned.push_back(styleURL() ? styleURL()->absoluteString() : "none");
        ZVStyledMapView::didSetStyleURL();
    }

    std::vector<std::string> assigned;
};

class MapViews : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        ZelvanoKit::setMapStyleServer(server.baseURL());
        server.respond("GET", "/map-style.json", LoopbackReply::json(R"({"version": 8})"));
    }
    void TearDown() override {
        InterfaceTest::TearDown();
        ZelvanoKit::resetForTesting();
    }

    static std::optional<URL> style(ZVMapStyle which) { return URL::parse(rawValue(which)); }

    LoopbackServer server;
    ScopedManualClock clock;
};

TEST_F(MapViews, TrafficStyleReloadsEveryTenMinutes) {
    auto view = RecordingMapView::create(style(ZVMapStyle::traffic));
    ASSERT_NE(view->timer(), nullptr) << "made with the traffic style";
    const auto traffic = rawValue(ZVMapStyle::traffic);
    const auto plain = rawValue(ZVMapStyle::normal);

    clock.advance(599, 1);
    EXPECT_EQ(view->assigned, std::vector<std::string>{traffic});
    clock.advance(2, 1);
    EXPECT_EQ(view->assigned, (std::vector<std::string>{traffic, plain, traffic}));
    ASSERT_NE(view->timer(), nullptr);
    EXPECT_TRUE(view->timer()->isValid());
    clock.advance(600, 1);
    EXPECT_EQ(view->assigned.size(), 5u);
    EXPECT_EQ(view->styleURL()->absoluteString(), traffic);
}

TEST_F(MapViews, PlainStyleNeverReloadsUntilTheTrafficStyleIsAssigned) {
    auto view = RecordingMapView::create(style(ZVMapStyle::normal));
    EXPECT_EQ(view->timer(), nullptr);
    clock.advance(1300, 10);
    EXPECT_EQ(view->assigned.size(), 1u);

    view->setStyleURL(style(ZVMapStyle::traffic));
    ASSERT_NE(view->timer(), nullptr);
    clock.advance(601, 1);
    EXPECT_EQ(view->assigned.size(), 4u);
}

TEST_F(MapViews, ReassigningTheTrafficStyleLeavesOneReloadDueFromTheLastAssignment) {
    auto view = RecordingMapView::create(style(ZVMapStyle::traffic));
    auto first = view->timer();
    clock.advance(300, 1);
    view->setStyleURL(style(ZVMapStyle::traffic));
    EXPECT_FALSE(first->isValid());
    clock.advance(599, 1);
    EXPECT_EQ(view->assigned.size(), 2u) << "no reload 600 s after the first assignment";
    clock.advance(2, 1);
    EXPECT_EQ(view->assigned.size(), 4u) << "exactly one reload";
}

TEST_F(MapViews, AnyOtherStyleEndsTheCycle) {
    const std::string traffic = rawValue(ZVMapStyle::traffic);
    std::string upper = traffic;
    for (auto& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::vector<std::optional<URL>> others = {
        std::nullopt,
        style(ZVMapStyle::normal),
        URL::parse(upper),
        URL::parse(traffic + "/"),
        URL::parse(server.baseURL() + "/map-style.json?traffic=1&x=2"),
        URL::parse(server.baseURL() + "/other-style.json"),
    };
    for (const auto& other : others) {
        auto view = RecordingMapView::create(style(ZVMapStyle::traffic));
        auto pending = view->timer();
        view->setStyleURL(other);
        EXPECT_EQ(view->timer(), nullptr) << (other ? other->absoluteString() : "none");
        EXPECT_FALSE(pending->isValid());
        clock.advance(601, 1);
        EXPECT_EQ(view->assigned.size(), 2u) << (other ? other->absoluteString() : "none");
    }
}

TEST_F(MapViews, ReleasedViewCancelsItsPendingReload) {
    auto view = ZVStyledMapView::create({0, 0, 100, 100}, style(ZVMapStyle::traffic));
    std::weak_ptr<Timer> pending = view->timer();
    view.reset();
    EXPECT_TRUE(pending.expired() || !pending.lock()->isValid());
}

TEST_F(MapViews, SimulatorMapViewConnectsToTheSimulatedSourceWhileShowingTheUser) {
    auto simulated = std::make_shared<ZVSimulatedLocationManager>(MeridianRoute::at(0), 13.4, 29.0);
    ZelvanoKit::setLocationManager(simulated);
    auto view = ZVDrivingSimulatorMapView::create({0, 0, 200, 200}, style(ZVMapStyle::normal));
    EXPECT_EQ(simulated->delegate(), nullptr);

    view->setShowsUserLocation(true);
    EXPECT_EQ(simulated->delegate(), view);
    simulated->start();
    clock.advance(1);
    ASSERT_NE(view->userLocation()->location(), nullptr) << "simulated fixes reach the marker";
    EXPECT_EQ(view->userLocation()->location()->coordinate(), simulated->location()->coordinate());
    EXPECT_EQ(view->platformLocationManager(), nullptr) << "no platform location services";

    view->setShowsUserLocation(false);
    EXPECT_EQ(simulated->delegate(), nullptr);
    simulated->stop();
}

TEST_F(MapViews, SimulatorMapViewLeavesOtherSourcesAlone) {
    for (const std::shared_ptr<ZVLocationManager>& other :
         {std::static_pointer_cast<ZVLocationManager>(source),
          std::shared_ptr<ZVLocationManager>()}) {
        ZelvanoKit::setLocationManager(other);
        auto view = ZVDrivingSimulatorMapView::create({0, 0, 200, 200}, style(ZVMapStyle::normal));
        // In a window, where the base class would start the platform's location services.
        auto window = std::make_shared<UIWindow>(CGRect{0, 0, 200, 200});
        window->makeKeyAndVisible();
        window->addSubview(view);
        view->setShowsUserLocation(true);
        source->report(MeridianRoute::at(1));
        EXPECT_EQ(view->userLocation()->location(), nullptr) << "nothing feeds it";
        EXPECT_EQ(view->platformLocationManager(), nullptr);
    }
}

TEST_F(MapViews, FactoryPicksTheClassByTheSourceAndTheStyleByTraffic) {
    auto simulated = std::make_shared<ZVSimulatedLocationManager>(MeridianRoute::at(0), 13.4, 29.0);
    struct Case {
        std::shared_ptr<ZVLocationManager> source;
        bool traffic;
        bool simulator;
        const char* styleEnd;
    };
    const std::vector<Case> cases = {
        {nullptr, false, false, "/map-style.json?traffic=0"},
        {source, true, false, "/map-style.json?traffic=1"},
        {simulated, false, true, "/map-style.json?traffic=0"},
        {simulated, true, true, "/map-style.json?traffic=1"},
    };
    for (const auto& c : cases) {
        ZelvanoKit::setLocationManager(c.source);
        ZelvanoKit::setShowsTraffic(c.traffic);
        auto view = ZVMapViewFactory::createMapView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<ZVDrivingSimulatorMapView>(view) != nullptr,
                  c.simulator);
        ASSERT_TRUE(view->styleURL());
        EXPECT_EQ(view->styleURL()->absoluteString(), server.baseURL() + c.styleEnd);
        EXPECT_EQ(view->frame(), UIScreen::mainScreen().bounds());
        EXPECT_EQ(view->timer() != nullptr, c.traffic);
    }
}

TEST_F(MapViews, FactoryGivesAViewWithoutStyleForAnUnusableServerAddress) {
    ZelvanoKit::setMapStyleServer("bad host name");
    auto view = ZVMapViewFactory::createMapView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->styleURL());
}

TEST_F(MapViews, FactoryHandsTheKitsMapTokenToTheMapAccount) {
    ZelvanoKit::setMapViewAccessToken("pk.kit-token");
    ZVMapViewFactory::createMapView();
    EXPECT_EQ(MapView::accessToken(), "pk.kit-token");
    MapView::setAccessToken("");
}

// Before the user is shown the view already knows where the feeding source is.
TEST_F(MapViews, UserLocationHoldsTheFeedingSourcesFixBeforeTheUserIsShown) {
    auto simulated = std::make_shared<ZVSimulatedLocationManager>(MeridianRoute::at(3), 13.4, 29.0);
    source->setLocation(std::make_shared<CLLocation>(MeridianRoute::at(1).latitude,
                                                     MeridianRoute::at(1).longitude));
    struct Case {
        const char* what;
        std::shared_ptr<ZVLocationManager> active;
        bool simulator;
        std::optional<CLLocationCoordinate2D> held;
    };
    const std::vector<Case> cases = {
        {"styled view, device source", source, false, MeridianRoute::at(1)},
        {"simulator view, simulated source", simulated, true, MeridianRoute::at(3)},
        {"simulator view, device source", source, true, std::nullopt},
        {"styled view, no source", nullptr, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZelvanoKit::setLocationManager(c.active);
        std::shared_ptr<ZVStyledMapView> view =
            c.simulator ? ZVDrivingSimulatorMapView::create({0, 0, 200, 200})
                        : ZVStyledMapView::create({0, 0, 200, 200});
        ASSERT_NE(view->userLocation(), nullptr);
        const auto& fix = view->userLocation()->location();
        ASSERT_EQ(fix != nullptr, c.held.has_value());
        if (c.held) {
            EXPECT_EQ(fix->coordinate(), *c.held);
        }
        view->setShowsUserLocation(true);
        const auto& shown = view->userLocation()->location();
        EXPECT_EQ(shown != nullptr, c.held.has_value()) << "the shown marker starts there";
        view->setShowsUserLocation(false);
    }
    source->setLocation(std::make_shared<CLLocation>(MeridianRoute::at(2).latitude,
                                                     MeridianRoute::at(2).longitude));
    ZelvanoKit::setLocationManager(source);
    auto view = ZVStyledMapView::create({0, 0, 200, 200});
    EXPECT_EQ(view->userLocation()->location()->coordinate(), MeridianRoute::at(2))
        << "always the latest fix";
}

TEST_F(MapViews, StartsAtStreetLevelUnlessTheStyleSaysOtherwise) {
    struct Case {
        const char* what;
        std::string path;
        double zoom;
    };
    server.respond("GET", "/zoomed-style.json",
                   LoopbackReply::json(R"({"version": 8, "zoom": 12})"));
    const std::vector<Case> cases = {
        {"style without a camera", "/map-style.json", ZVStyledMapView::defaultZoomLevel},
        {"style that cannot be fetched", "/missing-style.json", ZVStyledMapView::defaultZoomLevel},
        {"style with its own zoom", "/zoomed-style.json", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view =
            ZVStyledMapView::create({0, 0, 200, 200}, URL::parse(server.baseURL() + c.path));
        ASSERT_TRUE(pumpMainLoopUntil(
            [&] { return view->style().isObject() || view->styleLoadError().has_value(); }));
        EXPECT_DOUBLE_EQ(view->zoomLevel(), c.zoom);
        EXPECT_GE(view->zoomLevel(), 12) << "never the whole world";
    }
}

}  // namespace
