#pragma once

#include "interface/ZVOverlayViewController.h"

// The panel shown while the vehicle has not yet reached its route: cancel the guidance, or
// ask for a route from where the vehicle is.
class ZVProceedToRouteViewController : public ZVOverlayViewController {
public:
    using ZVOverlayViewController::ZVOverlayViewController;

    const Closure& cancelGuidance() const { return cancelGuidance_; }
    void setCancelGuidance(Closure closure) { cancelGuidance_ = std::move(closure); }
    const Closure& routeFromHere() const { return routeFromHere_; }
    void setRouteFromHere(Closure closure) { routeFromHere_ = std::move(closure); }

    // Each runs its closure when one is set.
    void cancelGuidanceAction(UIControl& sender);
    void routeFromHereAction(UIControl& sender);

    const NibConnections& nibConnections() const override;

private:
    Closure cancelGuidance_;
    Closure routeFromHere_;
};
