#include "interface/ZVReroutingViewController.h"

#include "platform/uikit/NibConnections.h"

void ZVReroutingViewController::cancelGuidanceAction(UIControl&) {
    runIfSet(cancelGuidance_);
}

void ZVReroutingViewController::tryAgainAction(UIControl&) {
    runIfSet(tryAgain_);
}

const NibConnections& ZVReroutingViewController::nibConnections() const {
    static const NibConnections connections =
        NibConnections(ZVOverlayViewController::nibConnections())
            .action("cancelGuidanceAction:", &ZVReroutingViewController::cancelGuidanceAction)
            .action("tryAgainAction:", &ZVReroutingViewController::tryAgainAction);
    return connections;
}
