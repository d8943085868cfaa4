#pragma once

#include "interface/ZVOverlayViewController.h"

// The panel shown while a new route is requested: cancel the guidance, or try again.
class ZVReroutingViewController : public ZVOverlayViewController {
public:
    using ZVOverlayViewController::ZVOverlayViewController;

    const Closure& cancelGuidance() const { return cancelGuidance_; }
    void setCancelGuidance(Closure closure) { cancelGuidance_ = std::move(closure); }
    const Closure& tryAgain() const { return tryAgain_; }
    void setTryAgain(Closure closure) { tryAgain_ = std::move(closure); }

    // Each runs its closure when one is set.
    void cancelGuidanceAction(UIControl& sender);
    void tryAgainAction(UIControl& sender);

    const NibConnections& nibConnections() const override;

private:
    Closure cancelGuidance_;
    Closure tryAgain_;
};
