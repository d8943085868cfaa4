#pragma once

#include "interface/ZVOverlayViewController.h"

// The panel that asks, after a tap on the progress bar, whether to stop the navigation or to
// resume it; a tap beside its buttons resumes. Its card grows out of its centre.
class ZVCancelConfirmationViewController : public ZVOverlayViewController {
public:
    using ZVOverlayViewController::ZVOverlayViewController;

    const Closure& resumeNavigation() const { return resumeNavigation_; }
    void setResumeNavigation(Closure closure) { resumeNavigation_ = std::move(closure); }
    const Closure& stopNavigation() const { return stopNavigation_; }
    void setStopNavigation(Closure closure) { stopNavigation_ = std::move(closure); }

    // Each runs its closure when one is set.
    void resumeNavigationAction(UIControl& sender);
    void cancelNavigationAction(UIControl& sender);
    // Runs resumeNavigation, as the resume button does.
    void tapGestureHandler(UITapGestureRecognizer& recognizer) override;
    // Scales the card from nothing to its full size; its alpha is left as it is.
    void animateIn() override;

    const NibConnections& nibConnections() const override;

private:
    Closure resumeNavigation_;
    Closure stopNavigation_;
};
