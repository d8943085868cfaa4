#include "interface/ZVCancelConfirmationViewController.h"

#include "platform/uikit/CALayer.h"
#include "platform/uikit/NibConnections.h"
#include "platform/uikit/UIView.h"

void ZVCancelConfirmationViewController::resumeNavigationAction(UIControl&) {
    runIfSet(resumeNavigation_);
}

void ZVCancelConfirmationViewController::cancelNavigationAction(UIControl&) {
    runIfSet(stopNavigation_);
}

void ZVCancelConfirmationViewController::tapGestureHandler(UITapGestureRecognizer&) {
    runIfSet(resumeNavigation_);
}

void ZVCancelConfirmationViewController::animateIn() {
    auto card = contentView();
    card->layer()->setTransform(CATransform3DMakeScale(0, 0, 0));
    UIView::animateWithDuration(animationDuration,
                                [card] { card->layer()->setTransform(CATransform3DIdentity); });
}

const NibConnections& ZVCancelConfirmationViewController::nibConnections() const {
    static const NibConnections connections =
        NibConnections(ZVOverlayViewController::nibConnections())
            .action("resumeNavigationAction:",
                    &ZVCancelConfirmationViewController::resumeNavigationAction)
            .action("cancelNavigationAction:",
                    &ZVCancelConfirmationViewController::cancelNavigationAction);
    return connections;
}
