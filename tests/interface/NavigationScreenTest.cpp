#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "drawing/ZelvanoStyleKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "interface/ZVArrivedViewController.h"
#include "interface/ZVButton.h"
#include "interface/ZVCancelConfirmationViewController.h"
#include "interface/ZVInterfaceNibClasses.h"
#include "interface/ZVProceedToRouteViewController.h"
#include "interface/ZVReroutingViewController.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVStyledMapView.h"
#include "interface/ZVVisualTurnIndicator.h"
#include "platform/corelocation/CLLocationManager.h"
#include "platform/mapview/MapPointAnnotation.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapUserLocation.h"
#include "platform/quartz/UIColor.h"
#include "platform/uikit/NibLoader.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVRoute.h"
#include "tests/interface/NavigationScreenFixture.h"

namespace {

const CLLocationCoordinate2D kOrigin = MeridianRoute::at(0);
const CLLocationCoordinate2D kDestination = MeridianRoute::at(4);

class Screen : public NavigationScreenTest {
protected:
    // On a host route with the destination set, the vehicle halfway along the first segment;
    // route requests are answered with a six-point route.
    std::shared_ptr<ZVViewController> pushScreenReadyToReroute() {
        answerRouteRequests(multiRouteBody({6}));
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        screen->setDestination(kDestination);
        pushInNavigationController(screen);
        source->setLocation(std::make_shared<CLLocation>(MeridianRoute::at(0.5).latitude,
                                                         MeridianRoute::at(0.5).longitude));
        return screen;
    }
};

struct Marker {
    std::string title;
    CLLocationCoordinate2D coordinate;
    bool operator==(const Marker&) const = default;
};

std::vector<Marker> markersOf(const ZVStyledMapView& map) {
    std::vector<Marker> markers;
    for (const auto& annotation : map.annotations()) {
        if (std::dynamic_pointer_cast<MapPointAnnotation>(annotation)) {
            markers.push_back({annotation->title().value_or(""), annotation->coordinate()});
        }
    }
    return markers;
}

std::vector<std::shared_ptr<MapPolyline>> linesOf(const ZVStyledMapView& map) {
    std::vector<std::shared_ptr<MapPolyline>> lines;
    for (const auto& annotation : map.annotations()) {
        if (auto line = std::dynamic_pointer_cast<MapPolyline>(annotation)) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::shared_ptr<ZVOverlayViewController> topPanelOf(const ZVViewController& screen) {
    const auto& children = screen.childViewControllers();
    return children.empty() ? nullptr
                            : std::dynamic_pointer_cast<ZVOverlayViewController>(children.back());
}

// Presses the kit's button on the panel's card at the position the nib gives it.
void press(ZVOverlayViewController& panel, std::size_t index) {
    std::size_t seen = 0;
    for (const auto& subview : panel.contentView()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ZVButton>(subview); button && seen++ == index) {
            button->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
            return;
        }
    }
    ADD_FAILURE() << "no button " << index;
}

std::shared_ptr<ZVCancelConfirmationViewController> cancelPanelIn(const UIView& view) {
    for (const auto& subview : view.subviews()) {
        if (auto* controller = subview->viewController()) {
            if (auto panel = std::dynamic_pointer_cast<ZVCancelConfirmationViewController>(
                    controller->weak_from_this().lock())) {
                return panel;
            }
        }
    }
    return nullptr;
}

void giveTheMapAFix(ZVStyledMapView& map, CLLocationCoordinate2D coordinate) {
    CLLocationManager unused;
    map.locationManager(unused,
                        {std::make_shared<CLLocation>(coordinate.latitude, coordinate.longitude)});
}

TEST_F(Screen, HostsInterfaceFileBuildsTheScreen) {
    registerInterfaceNibClasses();
    const auto folder = std::filesystem::temp_directory_path() / "zv-host-interface";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Drive.nib")
        << nlohmann::json{{"viewController",
                           {{"class", "ZVViewController"},
                            {"view", {{"class", "UIView"}, {"frame", {0, 0, 320, 568}}}}}}}
               .dump();
    auto controller = NibLoader::instantiateViewController("Drive", Bundle(folder.string()));
    std::filesystem::remove_all(folder);

    auto screen = std::dynamic_pointer_cast<ZVViewController>(controller);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->mapview(), nullptr);
    EXPECT_TRUE(source->allowsBackgroundLocationUpdates());
    EXPECT_EQ(screen->visualTurnIndicator(), nullptr) << "the parts come with the view";
}

TEST_F(Screen, HostRouteIsInstalledAndDrawnWithoutARequest) {
    auto screen = makeScreen();
    auto route = MeridianRoute::route(5);
    screen->setRoute(route);
    screen->setOrigin(MeridianRoute::at(10));
    screen->setDestination(MeridianRoute::at(20));
    EXPECT_TRUE(source->allowsBackgroundLocationUpdates()) << "switched on when made";
    pushInNavigationController(screen);

    ASSERT_NE(ZelvanoKit::currentRouteTelemetry(), nullptr);
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry()->route(), route);
    EXPECT_EQ(markersOf(*screen->mapview()),
              (std::vector<Marker>{{"origin", MeridianRoute::at(0)},
                                   {"destination", MeridianRoute::at(4)}}));
    ASSERT_EQ(linesOf(*screen->mapview()).size(), 1u);
    EXPECT_EQ(linesOf(*screen->mapview())[0]->pointCount(), 5u);
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
    drainMainLoop();
    EXPECT_TRUE(server.requestsTo("/v5/route").empty());
    EXPECT_TRUE(server.requestsTo(kLoginPath).empty()) << "nothing asked the routing service";
}

TEST_F(Screen, WithoutRouteTheFirstLegOfARequestedMultiRouteIsInstalled) {
    answerRouteRequests(multiRouteBody({4, 5, 6}));
    auto screen = makeScreen();
    screen->setOrigin(kOrigin);
    screen->setDestination(kDestination);
    pushInNavigationController(screen);
    settleRouteRequests(1);

    const auto requests = server.requestsTo("/v5/route");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("coords"),
              ZVMultiRouteRequest::coordinateText({kOrigin, kDestination}));
    EXPECT_EQ(requests[0].param("requestType"), "DepartureTime");
    ASSERT_NE(screen->route(), nullptr);
    EXPECT_EQ(screen->route()->points().size(), 4u);
    ASSERT_NE(ZelvanoKit::currentRouteTelemetry(), nullptr);
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry()->route(), screen->route());
    EXPECT_EQ(markersOf(*screen->mapview()).back(), (Marker{"destination", MeridianRoute::at(3)}));
}

TEST_F(Screen, UnusableAnswersChangeNothing) {
    for (const std::string& body : {multiRouteBody({}), std::string("{}"), std::string("[1, 2]")}) {
        answerRouteRequests(body);
        auto screen = makeScreen();
        screen->setOrigin(kOrigin);
        screen->setDestination(kDestination);
        pushInNavigationController(screen);
        settleRouteRequests(1);
        EXPECT_EQ(screen->route(), nullptr) << body;
        EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), nullptr) << body;
        EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
        server.clearRequests();
    }
}

TEST_F(Screen, NoRouteAndNoCompleteTripMeansNoRequest) {
    auto screen = makeScreen();
    screen->setDestination(kDestination);
    pushInNavigationController(screen);
    drainMainLoop();
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), nullptr);
    EXPECT_TRUE(server.requestsTo(kLoginPath).empty());
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
}

TEST_F(Screen, StartSpeechComesFirstThenTheVoiceThenTheCommencement) {
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    screen->setProceedToRouteSpeech("Proceed to the route");
    screen->setVoice(ZVVoice::Hugh);
    screen->setCommencementSpeech("Starting guidance");
    pushInNavigationController(screen);

    EXPECT_EQ(speaker->queue(), std::deque<std::string>{"Starting guidance"});
    EXPECT_EQ(screen->proceedToRouteSpeech(), std::nullopt) << "spoken once, then cleared";
    EXPECT_EQ(screen->commencementSpeech(), "Starting guidance");
    EXPECT_EQ(speaker->currentVoice(), ZVVoice::Hugh);
    const auto spoken = settledSpeechRequests(2);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Proceed to the route", "Kate"}, {"Starting guidance", "Hugh"}};
    EXPECT_EQ(spoken, expected);
}

TEST_F(Screen, ProceedToRoutePanelIsShownOnceAtATimeAndSpeaksOnlyOnce) {
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    screen->setProceedToRouteSpeech("Proceed to the route");
    pushInNavigationController(screen);
    settledSpeechRequests(1);

    post(ZVRouteTelemetryProceedingToRouteNotification);
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
    post(ZVRouteTelemetryStartedNotification);
    EXPECT_TRUE(screen->childViewControllers().empty());
    post(ZVRouteTelemetryProceedingToRouteNotification);
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
    drainMainLoop();
    EXPECT_EQ(speechRequests().size(), 1u);
}

TEST_F(Screen, ReroutingLaysItsPanelOverTheFirstAndAsksForARouteFromTheFix) {
    auto screen = pushScreenReadyToReroute();

    post(ZVRouteTelemetryReroutingNotification);
    EXPECT_EQ(childPanels<ZVReroutingViewController>(*screen), 1u);
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
    auto rerouting = topPanelOf(*screen);
    ASSERT_NE(std::dynamic_pointer_cast<ZVReroutingViewController>(rerouting), nullptr);
    EXPECT_EQ(screen->view()->subviews().back(), rerouting->view()) << "above the first panel";
    post(ZVRouteTelemetryReroutingNotification);
    EXPECT_EQ(childPanels<ZVReroutingViewController>(*screen), 1u);

    settleRouteRequests(2);
    const auto requests = server.requestsTo("/v5/route");
    ASSERT_EQ(requests.size(), 2u) << "one request for each rerouting notification";
    EXPECT_EQ(requests[0].param("coords"),
              ZVMultiRouteRequest::coordinateText({MeridianRoute::at(0.5), kDestination}));
    EXPECT_EQ(screen->route()->points().size(), 6u);
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry()->route(), screen->route());
    EXPECT_EQ(linesOf(*screen->mapview()).size(), 1u) << "the old route's line was removed";
    EXPECT_EQ(linesOf(*screen->mapview())[0]->pointCount(), 6u);
    EXPECT_EQ(screen->childViewControllers().size(), 2u) << "a new route leaves the panels";

    auto proceedView = screen->childViewControllers().front()->view();
    post(ZVRouteTelemetryStartedNotification);
    EXPECT_TRUE(screen->childViewControllers().empty());
    clock->advance(0.5);
    EXPECT_EQ(proceedView->superview(), nullptr);
    EXPECT_EQ(rerouting->view()->superview(), nullptr);
}

// A session begun from a host route without a destination reroutes to the route's end; without a
// fix there is nothing to start from.
TEST_F(Screen, ReroutingGoesToTheDestinationOrElseTheEndOfTheRoute) {
    struct Case {
        const char* what;
        std::optional<CLLocationCoordinate2D> destination;
        bool fix;
        std::optional<CLLocationCoordinate2D> requestedEnd;
    };
    const std::vector<Case> cases = {
        {"destination and fix", MeridianRoute::at(9), true, MeridianRoute::at(9)},
        {"fix only", std::nullopt, true, MeridianRoute::at(4)},
        {"destination only", MeridianRoute::at(9), false, std::nullopt},
    };
    answerRouteRequests(multiRouteBody({6}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        screen->setDestination(c.destination);
        source->setLocation(c.fix ? std::make_shared<CLLocation>(MeridianRoute::at(0.5).latitude,
                                                                 MeridianRoute::at(0.5).longitude)
                                  : nullptr);
        pushInNavigationController(screen);
        post(ZVRouteTelemetryReroutingNotification);
        EXPECT_EQ(childPanels<ZVReroutingViewController>(*screen), 1u);
        press(*topPanelOf(*screen), 0);  // try again
        if (!c.requestedEnd) {
            drainMainLoop();
            EXPECT_TRUE(server.requestsTo(kLoginPath).empty());
            continue;
        }
        settleRouteRequests(2);
        const auto requests = server.requestsTo("/v5/route");
        ASSERT_EQ(requests.size(), 2u) << "the notification's request and the button's";
        for (const auto& request : requests) {
            EXPECT_EQ(request.param("coords"), ZVMultiRouteRequest::coordinateText(
                                                   {MeridianRoute::at(0.5), *c.requestedEnd}));
        }
        EXPECT_EQ(screen->route()->points().size(), 6u) << "the rerouting panel can leave";
    }
}

TEST_F(Screen, PanelButtonsRerouteOrLeave) {
    auto screen = pushScreenReadyToReroute();

    press(*topPanelOf(*screen), 0);  // route from here
    settleRouteRequests(1);
    EXPECT_EQ(screen->route()->points().size(), 6u);

    press(*topPanelOf(*screen), 1);  // cancel guidance
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), nullptr);
    EXPECT_TRUE(screen->childViewControllers().empty());
    clock->advance(0.5);
    EXPECT_EQ(navigation->topViewController(), hostRoot) << "popped";
}

TEST_F(Screen, ArrivalShowsTheAddressOnceAndSpeaksOnce) {
    struct Case {
        std::optional<std::string> address;
        std::string shown;
    };
    for (const Case& c :
         {Case{"2510 Elm Street", "2510 Elm Street"}, Case{std::nullopt, "Return to Map"}}) {
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        screen->setDestinationAddress(c.address);
        screen->setArrivalSpeech("You have arrived");
        pushInNavigationController(screen);
        server.clearRequests();

        post(ZVRouteTelemetryConcludedNotification);
        post(ZVRouteTelemetryConcludedNotification);
        EXPECT_EQ(childPanels<ZVArrivedViewController>(*screen), 1u);
        auto arrived = std::dynamic_pointer_cast<ZVArrivedViewController>(topPanelOf(*screen));
        ASSERT_NE(arrived, nullptr);
        EXPECT_EQ(arrived->arrivedLocationLabel()->text(), c.shown);
        EXPECT_EQ(screen->arrivalSpeech(), std::nullopt);
        const auto spoken = settledSpeechRequests(1);
        ASSERT_EQ(spoken.size(), 1u);
        EXPECT_EQ(spoken[0].first, "You have arrived");
        EXPECT_EQ(screen->routeProgress()->destinationAddress(), c.address.value_or(""));
    }
}

TEST_F(Screen, ArrivedPanelEndsTheSessionAndTheReleasedScreenLetsTheDeviceSleepLater) {
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    pushInNavigationController(screen);
    post(ZVRouteTelemetryConcludedNotification);
    press(*topPanelOf(*screen), 0);
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), nullptr);
    EXPECT_TRUE(source->allowsBackgroundLocationUpdates()) << "kept until the release";

    std::weak_ptr<ZVViewController> released = screen;
    screen.reset();
    // The pop's slide ends, and with it the last hold on the screen.
    for (int step = 0; step < 20 && !released.expired(); ++step) {
        clock->advance(0.05, 0.05);
    }
    ASSERT_TRUE(released.expired()) << "nothing holds a screen the driver has left";
    EXPECT_FALSE(source->allowsBackgroundLocationUpdates());
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
    clock->advance(14.9);
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
    clock->advance(0.2);
    EXPECT_FALSE(UIApplication::sharedApplication().isIdleTimerDisabled());
}

// Panels, their closures and the screen's observers must hold no cycle with the screen.
TEST_F(Screen, EveryWayOutOfTheSessionLetsTheScreenGo) {
    struct Exit {
        const char* what;
        std::function<void(ZVViewController&)> leave;
    };
    const std::vector<Exit> exits = {
        {"the proceed-to-route panel's cancel",
         [](ZVViewController& screen) { press(*topPanelOf(screen), 1); }},
        {"the rerouting panel's cancel",
         [this](ZVViewController& screen) {
             post(ZVRouteTelemetryReroutingNotification);
             press(*topPanelOf(screen), 1);
         }},
        {"the arrived panel",
         [this](ZVViewController& screen) {
             post(ZVRouteTelemetryConcludedNotification);
             press(*topPanelOf(screen), 0);
         }},
        {"the cancel panel's stop",
         [](ZVViewController& screen) {
             screen.routeProgress()->sendActionsForControlEvents(
                 UIControlEventPrimaryActionTriggered);
             press(*cancelPanelIn(*screen.view()), 1);
         }},
    };
    for (const auto& exit : exits) {
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        pushInNavigationController(screen);
        exit.leave(*screen);

        std::weak_ptr<ZVViewController> released = screen;
        screen.reset();
        for (int step = 0; step < 20 && !released.expired(); ++step) {
            clock->advance(0.05, 0.05);
        }
        EXPECT_TRUE(released.expired()) << exit.what;
    }
}

TEST_F(Screen, ANextScreenWithinFifteenSecondsKeepsTheDeviceAwake) {
    auto first = makeScreen();
    first->setRoute(MeridianRoute::route(5));
    pushInNavigationController(first);
    navigation->popViewControllerAnimated(false);
    first.reset();
    clock->advance(10);

    auto second = makeScreen();
    second->setRoute(MeridianRoute::route(5));
    navigation->pushViewController(second, false);
    clock->advance(20, 0.5);
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
}

TEST_F(Screen, PresentedScreenIsDismissed) {
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    present(screen);
    ASSERT_EQ(hostRoot->presentedViewController(), screen);
    press(*topPanelOf(*screen), 1);  // cancel guidance
    clock->advance(0.5);
    EXPECT_EQ(hostRoot->presentedViewController(), nullptr);
    EXPECT_EQ(screen->view()->window(), nullptr);
}

TEST_F(Screen, ProgressBarTapPausesTheFixesUntilTheDriverChooses) {
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    pushInNavigationController(screen);
    post(ZVRouteTelemetryStartedNotification);

    screen->routeProgress()->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
    EXPECT_EQ(source->stops, 1);
    auto cancel = cancelPanelIn(*screen->view());
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(screen->childViewControllers().empty()) << "the cancel panel is no child";
    post(ZVRouteTelemetryStartedNotification);
    EXPECT_EQ(cancel->view()->superview(), screen->view()) << "hiding the children leaves it";

    press(*cancel, 0);  // resume
    EXPECT_EQ(source->starts, 1);
    clock->advance(0.5);
    EXPECT_EQ(cancel->view()->superview(), nullptr);
    EXPECT_EQ(navigation->topViewController(), screen);

    screen->routeProgress()->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
    EXPECT_EQ(source->stops, 2);
    press(*cancelPanelIn(*screen->view()), 1);  // stop
    EXPECT_EQ(source->starts, 2) << "the source keeps running after the session";
    EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), nullptr);
    clock->advance(0.5);
    EXPECT_EQ(navigation->topViewController(), hostRoot);
}

TEST_F(Screen, MakeWrongTurnAidOnlyWithTheSimulatedSource) {
    auto simulated = std::make_shared<ZVSimulatedLocationManager>(kOrigin, 13.4, 29.0);
    struct Case {
        std::shared_ptr<ZVLocationManager> source;
        bool asked;
        bool shown;
    };
    const std::vector<Case> cases = {
        {source, true, false},
        {simulated, false, false},
        {simulated, true, true},
    };
    for (const auto& c : cases) {
        ZelvanoKit::setLocationManager(c.source);
        auto screen = makeScreen();
        screen->setShowMakeWrongTurnButton(c.asked);
        screen->setRoute(MeridianRoute::route(5));
        pushInNavigationController(screen);
        std::shared_ptr<UIButton> aid;
        for (const auto& subview : screen->view()->subviews()) {
            auto button = std::dynamic_pointer_cast<UIButton>(subview);
            if (button && button->titleForState(UIControlStateNormal) == "Make wrong turn") {
                aid = button;
            }
        }
        EXPECT_EQ(aid != nullptr, c.shown);
        if (!aid) {
            continue;
        }
        UIButton fitted;
        fitted.setTitle("Make wrong turn", UIControlStateNormal);
        fitted.sizeToFit();
        EXPECT_EQ(aid->frame(),
                  CGRect(8, 88, fitted.frame().width() + 20, fitted.frame().height()));
        EXPECT_EQ(*aid->backgroundColor(), *ZelvanoStyleKit::zVRed());
        aid->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
        EXPECT_TRUE(simulated->makeWrongTurn());
        // A new route puts the simulated vehicle back on it.
        answerRouteRequests(multiRouteBody({6}));
        screen->setDestination(kDestination);
        screen->reroute();
        settleRouteRequests(1);
        EXPECT_FALSE(simulated->makeWrongTurn());
    }
}

TEST_F(Screen, SubviewsAreLaidOutAroundTheBars) {
    auto screen = makeScreen();
    pushInNavigationController(screen);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->mapview()->frame(), CGRect(0, 0, 320, 488));
    EXPECT_EQ(screen->visualTurnIndicator()->frame(), CGRect(0, 0, 320, 80));
    EXPECT_EQ(screen->routeProgress()->frame(), CGRect(0, 488, 320, 80));
    EXPECT_EQ(screen->resumeNavigationButton()->frame(), CGRect(8, 428, 304, 52));
    const auto& subviews = screen->view()->subviews();
    EXPECT_EQ(subviews.front(), screen->mapview()) << "the map lies below the other parts";
    EXPECT_EQ(screen->mapview()->contentInset(), (UIEdgeInsets{80, 0, 0, 0}));
    EXPECT_TRUE(screen->mapview()->logoView()->isHidden());
    EXPECT_TRUE(screen->mapview()->attributionButton()->isHidden());
    EXPECT_TRUE(screen->mapview()->showsUserLocation());
    EXPECT_EQ(screen->mapview()->userLocationVerticalAlignment(),
              MapAnnotationVerticalAlignment::bottom);
    EXPECT_EQ(screen->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    EXPECT_EQ(screen->resumeNavigationButton()->buttonText(), "Resume Navigation");
    EXPECT_EQ(screen->resumeNavigationButton()->fontSize(), 18);
}

TEST_F(Screen, OnlyOneMarkerOrTheOtherWhenTheHostSaysSo) {
    struct Case {
        bool origin;
        bool destination;
        std::vector<std::string> titles;
    };
    for (const Case& c : {Case{false, true, {"destination"}}, Case{true, false, {"origin"}},
                          Case{false, false, {}}}) {
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(1));
        screen->setShowsOriginIcon(c.origin);
        screen->setShowsDestinationIcon(c.destination);
        pushInNavigationController(screen);
        std::vector<std::string> titles;
        for (const auto& marker : markersOf(*screen->mapview())) {
            titles.push_back(marker.title);
            EXPECT_EQ(marker.coordinate, MeridianRoute::at(0));
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(linesOf(*screen->mapview()).size(), 1u);
    }
}

TEST_F(Screen, ResumeButtonAppearsWhenTheMapStopsFollowingAndRecentres) {
    struct Case {
        double zoom;
        double recentredAt;
    };
    for (const Case& c : {Case{14.9, 16}, Case{17.5, 16}, Case{15, 15}, Case{17, 17}}) {
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        pushInNavigationController(screen);
        auto map = screen->mapview();
        giveTheMapAFix(*map, MeridianRoute::at(1));
        source->report(MeridianRoute::at(1));
        EXPECT_TRUE(screen->resumeNavigationButton()->isHidden()) << "while the map follows";

        map->panByOffset({40, 40});
        map->setZoomLevel(c.zoom);
        EXPECT_TRUE(screen->resumeNavigationButton()->isHidden()) << "until the next fix";
        source->report(MeridianRoute::at(1));
        EXPECT_FALSE(screen->resumeNavigationButton()->isHidden());

        screen->resumeNavigationButton()->sendActionsForControlEvents(
            UIControlEventPrimaryActionTriggered);
        EXPECT_DOUBLE_EQ(map->zoomLevel(), c.recentredAt) << c.zoom;
        EXPECT_NEAR(map->centerCoordinate().latitude, MeridianRoute::at(1).latitude, 1e-9);
        clock->advance(0.3);
        EXPECT_EQ(map->userTrackingMode(), MapUserTrackingMode::none);
        clock->advance(0.1);
        EXPECT_EQ(map->userTrackingMode(), MapUserTrackingMode::followWithCourse);
        source->report(MeridianRoute::at(1));
        EXPECT_TRUE(screen->resumeNavigationButton()->isHidden());
    }
}

// A screen that has left never writes the telemetry of the screen after it: neither a route answer
// that comes in late nor its own release.
TEST_F(Screen, ALeftScreenLeavesTheNextScreensTelemetryAlone) {
    struct Exit {
        const char* what;
        std::function<void(std::shared_ptr<ZVViewController>&)> leave;
    };
    const std::vector<Exit> exits = {
        {"cancelled from its panel",
         [](std::shared_ptr<ZVViewController>& screen) { press(*topPanelOf(*screen), 1); }},
        {"popped by the host",
         [this](std::shared_ptr<ZVViewController>&) {
             navigation->popViewControllerAnimated(false);
         }},
        {"popped and dropped by the host",
         [this](std::shared_ptr<ZVViewController>& screen) {
             navigation->popViewControllerAnimated(false);
             screen.reset();
         }},
    };
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.what);
        server.clearRequests();
        server.respond("GET", "/v5/route", LoopbackReply::json(multiRouteBody({4})).withDelay(0.3));
        auto first = makeScreen();
        first->setOrigin(kOrigin);
        first->setDestination(kDestination);
        pushInNavigationController(first);
        ASSERT_TRUE(pumpMainLoopUntil([this] { return !server.requestsTo("/v5/route").empty(); }));
        exit.leave(first);
        clock->advance(0.5);

        auto second = makeScreen();
        second->setRoute(MeridianRoute::route(5));
        navigation->pushViewController(second, false);
        clock->advance(0.1);
        const auto own = ZelvanoKit::currentRouteTelemetry();
        ASSERT_NE(own, nullptr);
        settleRouteRequests(1);
        EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), own) << "the late answer was dropped";
        first.reset();
        clock->advance(0.5);
        EXPECT_EQ(ZelvanoKit::currentRouteTelemetry(), own) << "the release cleared nothing";
        EXPECT_EQ(own->route(), second->route());
    }
}

// Answers are installed only for the newest request, whatever order they come back in.
TEST_F(Screen, OnlyTheNewestRequestsAnswerIsInstalled) {
    const CLLocationCoordinate2D firstFix = MeridianRoute::at(0.5);
    const CLLocationCoordinate2D secondFix = MeridianRoute::at(1.5);
    struct Case {
        const char* what;
        bool fromOrigin;
    };
    for (const Case& c : {Case{"the load-time request", true}, Case{"an older reroute", false}}) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        const auto slowStart = c.fromOrigin ? kOrigin : firstFix;
        // The slow request answers with a 4-point route, every other one at once with 6 points.
        server.handle("GET", "/v5/route", [slowStart](const LoopbackRequest& request) {
            const bool slow = request.param("coords").value_or("").rfind(
                                  ZVMultiRouteRequest::coordinateText({slowStart}), 0) == 0;
            return slow ? LoopbackReply::json(multiRouteBody({4})).withDelay(0.3)
                        : LoopbackReply::json(multiRouteBody({6}));
        });
        auto screen = makeScreen();
        screen->setDestination(kDestination);
        if (c.fromOrigin) {
            screen->setOrigin(kOrigin);
        } else {
            screen->setRoute(MeridianRoute::route(5));
        }
        pushInNavigationController(screen);
        if (!c.fromOrigin) {
            source->setLocation(
                std::make_shared<CLLocation>(firstFix.latitude, firstFix.longitude));
            post(ZVRouteTelemetryReroutingNotification);
        }
        ASSERT_TRUE(pumpMainLoopUntil([this] { return !server.requestsTo("/v5/route").empty(); }));
        source->setLocation(std::make_shared<CLLocation>(secondFix.latitude, secondFix.longitude));
        post(ZVRouteTelemetryReroutingNotification);
        settleRouteRequests(2);
        ASSERT_EQ(server.requestsTo("/v5/route").size(), 2u);
        ASSERT_NE(screen->route(), nullptr);
        EXPECT_EQ(screen->route()->points().size(), 6u);
        EXPECT_EQ(ZelvanoKit::currentRouteTelemetry()->route(), screen->route());
    }
}

// A shown panel holds itself; whatever way the session ends, no panel outlives it.
TEST_F(Screen, NoPanelOutlivesTheSession) {
    struct Ending {
        const char* what;
        std::function<void(std::shared_ptr<ZVViewController>&)> end;
    };
    const std::vector<Ending> endings = {
        {"stopped from the cancel panel",
         [](std::shared_ptr<ZVViewController>& screen) {
             press(*cancelPanelIn(*screen->view()), 1);
         }},
        {"dropped by the host with the panels up",
         [this](std::shared_ptr<ZVViewController>&) {
             navigation->popViewControllerAnimated(false);
         }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        pushInNavigationController(screen);
        post(ZVRouteTelemetryReroutingNotification);
        screen->routeProgress()->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
        std::vector<std::weak_ptr<UIViewController>> panels;
        std::vector<std::weak_ptr<UIView>> panelViews;
        for (const auto& child : screen->childViewControllers()) {
            panels.push_back(child);
            panelViews.push_back(child->view());
        }
        auto cancel = cancelPanelIn(*screen->view());
        ASSERT_NE(cancel, nullptr);
        panels.push_back(cancel);
        panelViews.push_back(cancel->view());
        cancel.reset();
        ASSERT_EQ(panels.size(), 3u);

        ending.end(screen);
        screen.reset();
        clock->advance(1, 0.05);
        for (std::size_t index = 0; index < panels.size(); ++index) {
            EXPECT_TRUE(panels[index].expired()) << "panel " << index;
            EXPECT_TRUE(panelViews[index].expired()) << "view of panel " << index;
        }
    }
}

// The cancel flow pauses the kit-wide source; a screen that goes away meanwhile lets it run again.
TEST_F(Screen, LeavingWhileThePanelPausesTheFixesStartsTheSourceAgain) {
    struct Exit {
        const char* what;
        bool presented;
        std::function<void()> leave;
    };
    const std::vector<Exit> exits = {
        {"the host pops it", false, [this] { navigation->popViewControllerAnimated(true); }},
        {"the host dismisses it", true, [this] { hostRoot->dismissViewControllerAnimated(true); }},
    };
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.what);
        source->starts = 0;
        source->stops = 0;
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        exit.presented ? present(screen) : pushInNavigationController(screen);
        screen->routeProgress()->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
        ASSERT_EQ(source->stops, 1);
        std::weak_ptr<ZVCancelConfirmationViewController> cancel = cancelPanelIn(*screen->view());
        exit.leave();
        clock->advance(0.5, 0.05);
        EXPECT_EQ(source->starts, 1) << "running again once the screen has left";
        screen.reset();
        clock->advance(1, 0.05);
        EXPECT_TRUE(cancel.expired()) << "hidden when the screen left";
        EXPECT_EQ(source->starts, 1) << "started once";
    }

    // Released while the panel is up, without having left first.
    source->starts = 0;
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    screen->loadViewIfNeeded();
    screen->routeProgress()->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
    screen.reset();
    EXPECT_EQ(source->starts, 1);
}

TEST_F(Screen, LeavesFromWhereverTheHostShowsIt) {
    struct Host {
        const char* what;
        std::function<void(const std::shared_ptr<ZVViewController>&)> show;
        std::function<void()> expectGone;
    };
    const std::vector<Host> hosts = {
        {"root of a presented navigation controller",
         [this](const std::shared_ptr<ZVViewController>& screen) {
             hostRoot = std::make_shared<UIViewController>();
             window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 568});
             window->setRootViewController(hostRoot);
             window->makeKeyAndVisible();
             navigation = std::make_shared<UINavigationController>(screen);
             hostRoot->presentViewController(navigation, false);
             clock->advance(0.1);
         },
         [this] { EXPECT_EQ(hostRoot->presentedViewController(), nullptr); }},
        {"below another controller",
         [this](const std::shared_ptr<ZVViewController>& screen) {
             pushInNavigationController(screen);
             navigation->pushViewController(std::make_shared<UIViewController>(), false);
             clock->advance(0.1);
         },
         [this] {
             EXPECT_EQ(navigation->viewControllers(),
                       std::vector<std::shared_ptr<UIViewController>>{hostRoot});
         }},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        auto screen = makeScreen();
        screen->setRoute(MeridianRoute::route(5));
        host.show(screen);
        screen->dismissView();
        clock->advance(0.5);
        host.expectGone();
        EXPECT_EQ(screen->view()->window(), nullptr);
        std::weak_ptr<ZVViewController> released = screen;
        screen.reset();
        window.reset();
        navigation.reset();
        clock->advance(0.5);
        EXPECT_TRUE(released.expired());
    }
}

// With the source's fix at hand when the screen loads, the map starts on it at street level.
TEST_F(Screen, StartsCentredOnTheFixAtZoomSixteen) {
    const auto fix = MeridianRoute::at(2);
    source->setLocation(std::make_shared<CLLocation>(fix.latitude, fix.longitude));
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    screen->loadViewIfNeeded();
    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(screen->mapview()->zoomLevel(), 16);
    EXPECT_NEAR(screen->mapview()->centerCoordinate().latitude, fix.latitude, 1e-9);
    EXPECT_NEAR(screen->mapview()->centerCoordinate().longitude, fix.longitude, 1e-9);
    EXPECT_EQ(screen->mapview()->userTrackingMode(), MapUserTrackingMode::followWithCourse);
}

// A nib that cannot show its panel must not block the next panel of its kind.
TEST_F(Screen, ARefusedPanelIsNoChild) {
    const auto kitFolder = std::filesystem::path(Bundle::kit().resourcePath());
    const auto broken = std::filesystem::temp_directory_path() / "zv-broken-panels";
    std::filesystem::remove_all(broken);
    std::filesystem::copy(kitFolder, broken, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(kitFolder / "ZVProceedToRouteViewController.nib");
        std::string nib((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string card = R"("outlets": ["contentView"])";
        ASSERT_NE(nib.find(card), std::string::npos);
        nib.replace(nib.find(card), card.size(), R"("outlets": [])");
        std::ofstream(broken / "ZVProceedToRouteViewController.nib") << nib;
    }
    Bundle::setKitResourceDirectory(broken.string());
    auto screen = makeScreen();
    screen->setRoute(MeridianRoute::route(5));
    pushInNavigationController(screen);
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 0u);

    Bundle::setKitResourceDirectory(kitFolder.string());
    std::filesystem::remove_all(broken);
    post(ZVRouteTelemetryProceedingToRouteNotification);
    EXPECT_EQ(childPanels<ZVProceedToRouteViewController>(*screen), 1u);
    EXPECT_EQ(screen->view()->subviews().back(), topPanelOf(*screen)->view());
}

}  // namespace
