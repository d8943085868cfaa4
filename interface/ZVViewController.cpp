/*
 * Runs one navigation screen from load to exit. Loading builds the views, registers for
 * notifications and then installs the route it was given or requests one; an accepted answer,
 * first or rerouted, ends in installRoute, which publishes new telemetry and redraws the map.
 * Telemetry notifications raise and remove the overlay panels, whose buttons call back into
 * reroute or dismissView, while location updates refresh the resume button. Requests are numbered
 * and hasLeft_ marks the end of the session, so that late answers change nothing.
 */
#include "interface/ZVViewController.h"

#include <algorithm>

#include "core/ZelvanoKit.h"
#include "drawing/ZelvanoStyleKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "interface/ZVArrivedViewController.h"
#include "interface/ZVButton.h"
#include "interface/ZVCancelConfirmationViewController.h"
#include "interface/ZVIdleTimer.h"
#include "interface/ZVMapViewFactory.h"
#include "interface/ZVProceedToRouteViewController.h"
#include "interface/ZVReroutingViewController.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVStyledMapView.h"
#include "interface/ZVVisualTurnIndicator.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/mapview/MapPointAnnotation.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapUserLocation.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "routing/ZVMultiRoute.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVMultiRouteResponse.h"
#include "routing/ZVNavigation.h"
#include "routing/ZVRoute.h"
#include "routing/ZVRouteSegment.h"

namespace {

const std::string kResumeNavigationText = "Resume Navigation";
constexpr CGFloat kResumeButtonFontSize = 18;
constexpr CGFloat kResumeButtonInset = 8;
constexpr CGFloat kResumeButtonHeight = 52;
// The resume button's top above the bottom of the screen's view.
constexpr CGFloat kResumeButtonRise = 140;
const std::string kMakeWrongTurnTitle = "Make wrong turn";
const CGPoint kMakeWrongTurnOrigin{8, 88};
constexpr CGFloat kMakeWrongTurnExtraWidth = 20;
const std::string kArrivedWithoutAddress = "Return to Map";

// Null when the kit has no location source or one that is not simulated; callers use that to skip
// the wrong-turn feature on real drives.
std::shared_ptr<ZVSimulatedLocationManager> simulatedSource() {
    return std::dynamic_pointer_cast<ZVSimulatedLocationManager>(ZelvanoKit::locationManager());
}

template <class Panel>
std::shared_ptr<Panel> makePanel(const std::string& nibName) {
    return std::make_shared<Panel>(nibName, Bundle::kit());
}

}  // namespace

std::shared_ptr<ZVViewController> ZVViewController::create(const NSCoder& coder) {
    std::shared_ptr<ZVViewController> screen(new ZVViewController(coder));
    if (auto source = ZelvanoKit::locationManager()) {
        source->setAllowsBackgroundLocationUpdates(true);
    }
    return screen;
}

ZVViewController::ZVViewController(const NSCoder& coder)
    : UIViewController(coder), mapview_(ZVMapViewFactory::createMapView()) {}

// No shared owner is left here, so nothing called from the destructor may use self():
// shared_from_this would throw. The same holds for the constructor, before create() has wrapped
// the object.
ZVViewController::~ZVViewController() {
    if (auto source = ZelvanoKit::locationManager()) {
        source->setAllowsBackgroundLocationUpdates(false);
    }
    clearOwnTelemetry();
    // A shown panel holds itself until it is hidden.
    hideOverlays();
    hideCancelPanel();
    resumeStoppedSource();
    ZVIdleTimer::shared()->enableIdleTimer(idleTimerReenableDelay);
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ZVViewController> ZVViewController::self() {
    return std::static_pointer_cast<ZVViewController>(shared_from_this());
}

void ZVViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    ZVIdleTimer::shared()->disableIdleTimer();
    // The map goes in first so that the banner, the progress bar and the buttons added later lie
    // above it.
    configureMapview();

    visualTurnIndicator_ = ZVVisualTurnIndicator::create();
    view()->addSubview(visualTurnIndicator_);

    routeProgress_ = ZVRouteProgress::create();
    routeProgress_->addTarget(self(), &ZVViewController::routeProgressAction,
                              UIControlEventPrimaryActionTriggered);
    if (destinationAddress_) {
        routeProgress_->setDestinationAddress(*destinationAddress_);
    }
    view()->addSubview(routeProgress_);

    resumeNavigationButton_ = std::make_shared<ZVButton>();
    resumeNavigationButton_->setButtonText(kResumeNavigationText);
    resumeNavigationButton_->setFontSize(kResumeButtonFontSize);
    resumeNavigationButton_->setHidden(true);
    resumeNavigationButton_->addTarget(self(), &ZVViewController::resumeNavigationButtonAction,
                                       UIControlEventPrimaryActionTriggered);
    view()->addSubview(resumeNavigationButton_);

    // updateDisplay dereferences the resume button, so the observers come only after the views.
    // They also come before the route is installed, so that its telemetry's notifications find the
    // handlers in place.
    addObservers();
    showProceedToRouteOverlay();
    if (voice_) {
        ZVVoiceSynthesis::shared()->setCurrentVoice(*voice_);
    }
    speak(commencementSpeech_, false);
    if (simulatedSource() && showMakeWrongTurnButton_) {
        addMakeWrongTurnButton();
    }

    // A route from the host wins over origin and destination. With neither a route nor both ends,
    // nothing is requested here.
    if (route_) {
        installRoute(route_);
    } else if (origin_ && destination_) {
        send(*origin_, *destination_);
    }
}

void ZVViewController::addObservers() {
    // Both rerouting observers run for one notification: the panel first, then the request.
    observe(ZVRouteTelemetryProceedingToRouteNotification,
            &ZVViewController::showProceedToRouteOverlay);
    observe(ZVRouteTelemetryReroutingNotification, &ZVViewController::showReroutingOverlay);
    observe(ZVRouteTelemetryStartedNotification, &ZVViewController::hideOverlays);
    observe(ZVRouteTelemetryReroutingNotification, &ZVViewController::reroute);
    observe(ZVLocationManagerDidUpdateLocationsNotification, &ZVViewController::updateDisplay);
    observe(ZVRouteTelemetryConcludedNotification, &ZVViewController::concludeRoute);
}

// The lock holds the screen for the length of the handler, so it stays valid even if dismissView
// makes the host drop its last reference. After release the closure does nothing.
std::function<void()> ZVViewController::whileAlive(void (ZVViewController::*handler)()) {
    std::weak_ptr<ZVViewController> weakScreen = self();
    return [weakScreen, handler] {
        if (auto screen = weakScreen.lock()) {
            ((*screen).*handler)();
        }
    };
}

// The last argument, this, identifies the observer; the destructor's removeObserver(this) relies
// on it to take the registrations away.
void ZVViewController::observe(const std::string& name, void (ZVViewController::*handler)()) {
    NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [run = whileAlive(handler)](const Notification&) { run(); }, this);
}

void ZVViewController::addMakeWrongTurnButton() {
    auto button = std::make_shared<UIButton>();
    button->setBackgroundColor(ZelvanoStyleKit::zVRed());
    button->setTitle(kMakeWrongTurnTitle, UIControlStateNormal);
    button->sizeToFit();
    const CGSize fitted = button->frame().size;
    button->setFrame({kMakeWrongTurnOrigin.x, kMakeWrongTurnOrigin.y,
                      fitted.width + kMakeWrongTurnExtraWidth, fitted.height});
    button->addTarget(self(), &ZVViewController::makeWrongTurn,
                      UIControlEventPrimaryActionTriggered);
    view()->addSubview(button);
}

// Takes the optional by reference so that clearing reaches the member itself: a cleared text stays
// silent the next time its panel comes up.
void ZVViewController::speak(std::optional<std::string>& text, bool clearAfterwards) {
    if (!text) {
        return;
    }
    ZVVoiceSynthesis::shared()->say(*text, true, nullptr);
    if (clearAfterwards) {
        text.reset();
    }
}

void ZVViewController::send(CLLocationCoordinate2D from, CLLocationCoordinate2D to) {
    auto request = std::make_shared<ZVMultiRouteRequest>(
        std::vector<CLLocationCoordinate2D>{from, to}, Date::now(),
        ZVMultiRouteRequest::ZVRouteRequestType::DepartureTime);
    // If request 2 goes out while 1 is pending, lastRequest_ is 2 and the answer to 1 is dropped,
    // even when 2 brings no route.
    const std::uint64_t number = ++lastRequest_;
    // A screen the host has dropped has no use for its answer.
    std::weak_ptr<ZVViewController> weakScreen = self();
    ZVNavigation::route(request,
                        [weakScreen, number](std::shared_ptr<ZVMultiRouteResponse> response) {
                            auto screen = weakScreen.lock();
                            const auto& multiRoute = response ? response->multiRoute() : nullptr;
                            // A missing response or one without segments is dropped silently:
                            // route_, the drawn line and the panels stay as they were. Of several
                            // segments only the first is used.
                            if (screen && multiRoute && !multiRoute->routeSegments().empty()) {
                                screen->routeAnswered(number, multiRoute->routeSegments().front());
                            }
                        });
}

void ZVViewController::routeAnswered(std::uint64_t request, std::shared_ptr<ZVRoute> route) {
    // An older request's answer starts from where the vehicle was, not where it is.
    if (hasLeft_ || request != lastRequest_) {
        return;
    }
    // Set before installRoute, since drawRoute reads route_ and not the parameter. When no
    // destination is set, this route's last point also becomes the target of the next reroute.
    route_ = std::move(route);
    installRoute(route_);
}

void ZVViewController::installRoute(std::shared_ptr<ZVRoute> route) {
    auto telemetry = ZVRouteTelemetry::create(std::move(route));
    // Taken before the move hands over the owning pointer. clearOwnTelemetry later compares it
    // with the current telemetry.
    installedTelemetry_ = telemetry;
    ZelvanoKit::setCurrentRouteTelemetry(std::move(telemetry));
    drawRoute();
    // Takes back the flag set by makeWrongTurn, which would otherwise stay set for the new route
    // too.
    if (auto simulated = simulatedSource()) {
        simulated->setMakeWrongTurn(false);
    }
}

// If another screen has installed telemetry since, the pointers differ and that telemetry stays.
// An expired reference means nothing of this screen's is left to clear.
void ZVViewController::clearOwnTelemetry() {
    const auto own = installedTelemetry_.lock();
    if (own && ZelvanoKit::currentRouteTelemetry() == own) {
        ZelvanoKit::setCurrentRouteTelemetry(nullptr);
    }
}

std::optional<CLLocationCoordinate2D> ZVViewController::rerouteDestination() const {
    if (destination_) {
        return destination_;
    }
    if (route_ && !route_->points().empty()) {
        return route_->points().back()->coordinate();
    }
    return std::nullopt;
}

// Runs on the rerouting notification and from the panels' buttons. Without a fix or a target it
// returns before send(), so lastRequest_ is unchanged and an answer still pending can be accepted.
void ZVViewController::reroute() {
    auto source = ZelvanoKit::locationManager();
    auto fix = source ? source->location() : nullptr;
    const auto to = rerouteDestination();
    if (!fix || !to || hasLeft_) {
        return;
    }
    send(fix->coordinate(), *to);
}

// Matches by dynamic type, so classes derived from Panel count too. The show methods ask this
// first, so a repeated notification neither stacks a second panel nor speaks again.
template <class Panel>
bool ZVViewController::hasChild() const {
    for (const auto& child : childViewControllers()) {
        if (std::dynamic_pointer_cast<Panel>(child)) {
            return true;
        }
    }
    return false;
}

void ZVViewController::showChildPanel(const std::shared_ptr<ZVOverlayViewController>& panel) {
    // A panel its nib cannot show must not stand in for the next one of its kind.
    if (panel->showInView(view())) {
        addChildViewController(panel);
    }
}

void ZVViewController::showProceedToRouteOverlay() {
    if (hasChild<ZVProceedToRouteViewController>()) {
        return;
    }
    speak(proceedToRouteSpeech_, true);
    auto panel = makePanel<ZVProceedToRouteViewController>("ZVProceedToRouteViewController");
    panel->setCancelGuidance(whileAlive(&ZVViewController::dismissView));
    panel->setRouteFromHere(whileAlive(&ZVViewController::reroute));
    showChildPanel(panel);
}

void ZVViewController::showReroutingOverlay() {
    if (hasChild<ZVReroutingViewController>()) {
        return;
    }
    auto panel = makePanel<ZVReroutingViewController>("ZVReroutingViewController");
    panel->setCancelGuidance(whileAlive(&ZVViewController::dismissView));
    // The rerouting notification has already sent a request through its other observer; this sends
    // another when that one gave no route. The panel comes down with the started notification.
    panel->setTryAgain(whileAlive(&ZVViewController::reroute));
    showChildPanel(panel);
}

void ZVViewController::hideOverlays() {
    // A copy, because removeFromParentViewController changes the parent's list while the loop
    // runs. Children that are not overlay panels are left in place.
    const auto children = childViewControllers();
    for (const auto& child : children) {
        if (auto panel = std::dynamic_pointer_cast<ZVOverlayViewController>(child)) {
            panel->removeFromParentViewController();
            panel->hide();
        }
    }
}

void ZVViewController::concludeRoute() {
    if (hasChild<ZVArrivedViewController>()) {
        return;
    }
    speak(arrivalSpeech_, true);
    auto panel = makePanel<ZVArrivedViewController>("ZVArrivedViewController");
    panel->setArrivedLocation(destinationAddress_.value_or(kArrivedWithoutAddress));
    panel->setCancelGuidance(whileAlive(&ZVViewController::dismissView));
    showChildPanel(panel);
}

void ZVViewController::routeProgressAction(UIControl&) {
    auto panel =
        makePanel<ZVCancelConfirmationViewController>("ZVCancelConfirmationViewController");
    // Fixes stop while the driver decides. The flag records that this screen stopped them, so that
    // resuming, stopping, leaving or releasing the screen can start the source again.
    if (auto source = ZelvanoKit::locationManager()) {
        source->stop();
        cancelFlowStoppedSource_ = true;
    }
    panel->setResumeNavigation(whileAlive(&ZVViewController::hideCancelPanel));
    std::weak_ptr<ZVViewController> weakScreen = self();
    // Hiding comes first: it restarts the source and takes down the cancel panel, which
    // dismissView does not touch.
    panel->setStopNavigation([weakScreen] {
        if (auto screen = weakScreen.lock()) {
            screen->hideCancelPanel();
            screen->dismissView();
        }
    });
    // The panel is not made a child, so hideOverlays, run on a started notification, leaves it up;
    // this weak reference is how hideCancelPanel finds it.
    cancelPanel_ = panel;
    panel->showInView(view());
}

void ZVViewController::hideCancelPanel() {
    resumeStoppedSource();
    if (auto panel = cancelPanel_.lock()) {
        // Reset before hiding, so a nested call finds no panel to hide again; the locked pointer
        // keeps the panel alive until hide() returns.
        cancelPanel_.reset();
        panel->hide();
    }
}

void ZVViewController::resumeStoppedSource() {
    // A source this screen did not stop is not started here. The flag drops before start(), so
    // several calls on the way out start the source once.
    if (!cancelFlowStoppedSource_) {
        return;
    }
    cancelFlowStoppedSource_ = false;
    if (auto source = ZelvanoKit::locationManager()) {
        source->start();
    }
}

void ZVViewController::dismissView() {
    // Set first, so that an answer arriving during the dismissal is not installed after the
    // telemetry has been cleared.
    hasLeft_ = true;
    clearOwnTelemetry();
    auto navigation = navigationController();
    if (!navigation) {
        dismissViewControllerAnimated(true);
    } else if (const auto& stack = navigation->viewControllers();
               !stack.empty() && stack.front().get() == this) {
        // Popping a root does nothing: the presentation that holds it goes instead.
        dismissViewControllerAnimated(true);
    } else if (auto below = std::find_if(
                   stack.begin(), stack.end(),
                   [this](const auto& controller) { return controller.get() == this; });
               below != stack.end()) {
        // Pops the screen and everything above it: in a stack of A, B, this screen, C, the target
        // is B. Stepping back by one is valid because the branch above has already taken the case
        // of the screen at the front.
        navigation->popToViewController(*(below - 1), true);
    }
    hideOverlays();
}

bool ZVViewController::isStillShownByTheHost() const {
    const auto& root = viewIfLoaded();
    if (root && root->window()) {
        return true;
    }
    // Covered by a controller pushed above it, in a navigation controller still on screen.
    auto navigation = navigationController();
    if (!navigation || !navigation->viewIfLoaded() || !navigation->viewIfLoaded()->window()) {
        return false;
    }
    const auto& stack = navigation->viewControllers();
    // A popped screen is no longer in the stack and gives false; one covered by a push is still
    // there and gives true, so its session goes on.
    return std::any_of(stack.begin(), stack.end(),
                       [this](const auto& controller) { return controller.get() == this; });
}

void ZVViewController::leave() {
    // Final: nothing sets hasLeft_ back to false, so a screen that has left takes no more route
    // answers, even if it is shown again.
    hasLeft_ = true;
    hideCancelPanel();
}

void ZVViewController::makeWrongTurn() {
    if (auto simulated = simulatedSource()) {
        simulated->setMakeWrongTurn(true);
    }
}

void ZVViewController::configureMapview() {
    mapview_->setUserLocationVerticalAlignment(MapAnnotationVerticalAlignment::bottom, false);
    const auto& userLocation = mapview_->userLocation();
    // With a known position the centring is animated, so follow mode is set without animation;
    // with no position yet, the mode change is animated instead.
    if (userLocation && userLocation->location()) {
        mapview_->setUserTrackingMode(MapUserTrackingMode::followWithCourse, false);
        mapview_->setCenterCoordinate(userLocation->location()->coordinate(), recenteringZoomLevel,
                                      true);
    } else {
        mapview_->setUserTrackingMode(MapUserTrackingMode::followWithCourse, true);
    }
    mapview_->logoView()->setHidden(true);
    mapview_->attributionButton()->setHidden(true);
    mapview_->setContentInset({barHeight, 0, 0, 0});
    mapview_->setNeedsUpdateConstraints();
    view()->addSubview(mapview_);
}

void ZVViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    mapview_->setShowsUserLocation(true);
}

void ZVViewController::viewDidDisappear(bool animated) {
    UIViewController::viewDidDisappear(animated);
    if (!isStillShownByTheHost()) {
        leave();
    }
}

void ZVViewController::drawRoute() {
    mapview_->removeAnnotations(mapview_->annotations());
    if (!route_) {
        return;
    }
    std::vector<std::shared_ptr<MapAnnotation>> annotations;
    const auto& points = route_->points();
    // A route without points gets no icons and an empty line; a single point serves as both origin
    // and destination.
    if (!points.empty() && showsOriginIcon_) {
        annotations.push_back(
            std::make_shared<MapPointAnnotation>(points.front()->coordinate(), "origin"));
    }
    if (!points.empty() && showsDestinationIcon_) {
        annotations.push_back(
            std::make_shared<MapPointAnnotation>(points.back()->coordinate(), "destination"));
    }
    std::vector<CLLocationCoordinate2D> line;
    for (const auto& point : points) {
        line.push_back(point->coordinate());
    }
    annotations.push_back(MapPolyline::polylineWithCoordinates(std::move(line)));
    mapview_->addAnnotations(annotations);
}

void ZVViewController::updateDisplay() {
    // Registered for location notifications, so after the driver moves the map the button appears
    // with the next fix.
    resumeNavigationButton_->setHidden(mapview_->userTrackingMode() != MapUserTrackingMode::none);
}

void ZVViewController::resumeNavigationButtonAction(UIControl&) {
    const auto& userLocation = mapview_->userLocation();
    if (userLocation && userLocation->location()) {
        const double zoom = mapview_->zoomLevel();
        // A zoom from 15 to 17 is kept and anything outside becomes 16: 15.6 stays 15.6, while 12
        // or 18 turns into 16.
        const bool inWindow = zoom >= resumeWindowMinimumZoom && zoom <= resumeWindowMaximumZoom;
        mapview_->setCenterCoordinate(userLocation->location()->coordinate(),
                                      inWindow ? zoom : recenteringZoomLevel, true);
    }
    // Follow mode comes back 0.35 s later, after the recentring has been started, and also when no
    // position was known to centre on.
    DelayedCall::perform<ZVViewController>(
        self(), trackingModeDelay, [](ZVViewController& screen) { screen.setTrackingMode(); });
}

void ZVViewController::setTrackingMode() {
    mapview_->setUserTrackingMode(MapUserTrackingMode::followWithCourse);
}

void ZVViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const CGRect bounds = view()->bounds();
    const CGFloat width = bounds.width();
    const CGFloat height = bounds.height();
    mapview_->setFrame({0, 0, width, height - barHeight});
    visualTurnIndicator_->setFrame({0, 0, width, barHeight});
    routeProgress_->setFrame({0, height - barHeight, width, barHeight});
    // On a view 667 high the button spans 527 to 579 and the progress bar starts at 587. The rise
    // of 140 is the bar's 80, a gap of 8 and the button's 52.
    resumeNavigationButton_->setFrame({kResumeButtonInset, height - kResumeButtonRise,
                                       width - 2 * kResumeButtonInset, kResumeButtonHeight});
}

UIStatusBarStyle ZVViewController::preferredStatusBarStyle() const {
    return UIStatusBarStyle::lightContent;
}
