#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "guidance/ZVVoice.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIViewController.h"

class UIControl;
class ZVButton;
class ZVCancelConfirmationViewController;
class ZVOverlayViewController;
class ZVRoute;
class ZVRouteTelemetry;
class ZVRouteProgress;
class ZVStyledMapView;
class ZVVisualTurnIndicator;

// The screen of one guided drive. The host builds it from its interface file, fills in the
// settings and shows it; the screen then installs the host's route or requests one from origin to
// destination, puts its route telemetry into ZelvanoKit::currentRouteTelemetry(), draws the route
// on its map, shows the turn banner and the progress bar, keeps the device awake, speaks the
// host's texts, answers the telemetry's notifications with overlay panels, and leaves (popped or
// dismissed) when the driver ends the session. Main thread only; the kit must have been
// initialised first.
class ZVViewController : public UIViewController {
public:
    // Screen-sleep returns this long after a screen is released.
    static constexpr double idleTimerReenableDelay = 15;
    static constexpr double trackingModeDelay = 0.35;
    static constexpr double recenteringZoomLevel = 16;
    static constexpr double resumeWindowMinimumZoom = 15;
    static constexpr double resumeWindowMaximumZoom = 17;
    static constexpr CGFloat barHeight = 80;

    // The only way to make one: from the host's interface file. Switches background location
    // updates on.
    static std::shared_ptr<ZVViewController> create(const NSCoder& coder);
    // Switches background location updates off, clears the current telemetry when it is still
    // this screen's, hides every panel still shown, starts the location source again when the
    // cancel flow had stopped it, and lets the screen sleep again 15 s later.
    ~ZVViewController() override;

    // Settings; the host sets them before the view loads.
    const std::shared_ptr<ZVStyledMapView>& mapview() const { return mapview_; }
    const std::optional<CLLocationCoordinate2D>& origin() const { return origin_; }
    void setOrigin(std::optional<CLLocationCoordinate2D> origin) { origin_ = origin; }
    const std::optional<CLLocationCoordinate2D>& destination() const { return destination_; }
    void setDestination(std::optional<CLLocationCoordinate2D> destination) {
        destination_ = destination;
    }
    // Replaced by the first leg of every multi-route received.
    const std::shared_ptr<ZVRoute>& route() const { return route_; }
    void setRoute(std::shared_ptr<ZVRoute> route) { route_ = std::move(route); }
    bool showsOriginIcon() const { return showsOriginIcon_; }
    void setShowsOriginIcon(bool shows) { showsOriginIcon_ = shows; }
    bool showsDestinationIcon() const { return showsDestinationIcon_; }
    void setShowsDestinationIcon(bool shows) { showsDestinationIcon_ = shows; }
    // Spoken once, when the view loads.
    const std::optional<std::string>& commencementSpeech() const { return commencementSpeech_; }
    void setCommencementSpeech(std::optional<std::string> text) {
        commencementSpeech_ = std::move(text);
    }
    // Spoken with the first proceed-to-route panel, then cleared.
    const std::optional<std::string>& proceedToRouteSpeech() const { return proceedToRouteSpeech_; }
    void setProceedToRouteSpeech(std::optional<std::string> text) {
        proceedToRouteSpeech_ = std::move(text);
    }
    // Spoken with the arrived panel, then cleared.
    const std::optional<std::string>& arrivalSpeech() const { return arrivalSpeech_; }
    void setArrivalSpeech(std::optional<std::string> text) { arrivalSpeech_ = std::move(text); }
    const std::optional<ZVVoice>& voice() const { return voice_; }
    void setVoice(std::optional<ZVVoice> voice) { voice_ = voice; }
    // Only with the simulated source.
    bool showMakeWrongTurnButton() const { return showMakeWrongTurnButton_; }
    void setShowMakeWrongTurnButton(bool shows) { showMakeWrongTurnButton_ = shows; }
    const std::optional<std::string>& destinationAddress() const { return destinationAddress_; }
    void setDestinationAddress(std::optional<std::string> address) {
        destinationAddress_ = std::move(address);
    }

    // Made when the view loads.
    const std::shared_ptr<ZVVisualTurnIndicator>& visualTurnIndicator() const {
        return visualTurnIndicator_;
    }
    const std::shared_ptr<ZVRouteProgress>& routeProgress() const { return routeProgress_; }
    const std::shared_ptr<ZVButton>& resumeNavigationButton() const {
        return resumeNavigationButton_;
    }

    void viewDidLoad() override;
    // Shows the user's location on the map.
    void viewDidAppear(bool animated) override;
    // When the host took the screen away (popped, dismissed or dropped from the window), the
    // session has left: later route answers are dropped and a paused location source runs again.
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    UIStatusBarStyle preferredStatusBarStyle() const override;

    // The resume button shows while the map has stopped following the vehicle.
    void updateDisplay();
    // Sends the simulated vehicle back towards its start, off the route.
    void makeWrongTurn();
    // The arrived panel, unless one is up.
    void concludeRoute();
    // Clears the telemetry, leaves the screen and hides the child panels. Inside a navigation
    // controller it pops back to the controller below the screen, or, as the root of one that
    // was presented, dismisses the presentation; otherwise it dismisses the screen.
    void dismissView();
    // A new route from the current fix to the destination, or, without one, to the last point
    // of the route.
    void reroute();
    void showProceedToRouteOverlay();
    void showReroutingOverlay();
    // Takes down every child panel.
    void hideOverlays();
    void configureMapview();
    // The progress bar's tap: the cancel-confirmation panel, with the fixes paused.
    void routeProgressAction(UIControl& sender);
    void resumeNavigationButtonAction(UIControl& sender);
    void setTrackingMode();

private:
    explicit ZVViewController(const NSCoder& coder);

    // The handler, run on the screen while it lives; the closure does not keep it alive.
    std::function<void()> whileAlive(void (ZVViewController::*handler)());
    void addObservers();
    void observe(const std::string& name, void (ZVViewController::*handler)());
    void addMakeWrongTurnButton();
    void send(CLLocationCoordinate2D from, CLLocationCoordinate2D to);
    // Only the answer of the newest request sent is installed.
    void routeAnswered(std::uint64_t request, std::shared_ptr<ZVRoute> route);
    void installRoute(std::shared_ptr<ZVRoute> route);
    // Clears ZelvanoKit::currentRouteTelemetry() when it is still the one this screen installed.
    void clearOwnTelemetry();
    std::optional<CLLocationCoordinate2D> rerouteDestination() const;
    bool isStillShownByTheHost() const;
    void leave();
    // Runs the location source again when the cancel flow had stopped it.
    void resumeStoppedSource();
    void hideCancelPanel();
    void drawRoute();
    void speak(std::optional<std::string>& text, bool clearAfterwards);
    void showChildPanel(const std::shared_ptr<ZVOverlayViewController>& panel);
    template <class Panel>
    bool hasChild() const;
    std::shared_ptr<ZVViewController> self();

    std::shared_ptr<ZVStyledMapView> mapview_;
    std::optional<CLLocationCoordinate2D> origin_;
    std::optional<CLLocationCoordinate2D> destination_;
    std::shared_ptr<ZVRoute> route_;
    bool showsOriginIcon_ = true;
    bool showsDestinationIcon_ = true;
    std::optional<std::string> commencementSpeech_;
    std::optional<std::string> proceedToRouteSpeech_;
    std::optional<std::string> arrivalSpeech_;
    std::optional<ZVVoice> voice_;
    bool showMakeWrongTurnButton_ = false;
    std::optional<std::string> destinationAddress_;

    std::shared_ptr<ZVVisualTurnIndicator> visualTurnIndicator_;
    std::shared_ptr<ZVRouteProgress> routeProgress_;
    std::shared_ptr<ZVButton> resumeNavigationButton_;

    std::weak_ptr<ZVRouteTelemetry> installedTelemetry_;
    std::uint64_t lastRequest_ = 0;
    bool hasLeft_ = false;
    bool cancelFlowStoppedSource_ = false;
    std::weak_ptr<ZVCancelConfirmationViewController> cancelPanel_;
};
