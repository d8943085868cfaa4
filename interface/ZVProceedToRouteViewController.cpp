#include "interface/ZVProceedToRouteViewController.h"

#include "platform/uikit/NibConnections.h"

void ZVProceedToRouteViewController::cancelGuidanceAction(UIControl&) {
    runIfSet(cancelGuidance_);
}

void ZVProceedToRouteViewController::routeFromHereAction(UIControl&) {
    runIfSet(routeFromHere_);
}

const NibConnections& ZVProceedToRouteViewController::nibConnections() const {
    static const NibConnections connections =
        NibConnections(ZVOverlayViewController::nibConnections())
            .action("cancelGuidanceAction:", &ZVProceedToRouteViewController::cancelGuidanceAction)
            .action("routeFromHereAction:", &ZVProceedToRouteViewController::routeFromHereAction);
    return connections;
}
