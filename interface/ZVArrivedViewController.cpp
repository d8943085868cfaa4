#include "interface/ZVArrivedViewController.h"

#include <iostream>

#include "platform/uikit/NibConnections.h"
#include "platform/uikit/UILabel.h"

void ZVArrivedViewController::viewDidLoad() {
    ZVOverlayViewController::viewDidLoad();
    if (auto label = arrivedLocationLabel_.lock()) {
        label->setText(arrivedLocation_.value_or(""));
    } else {
        std::cerr << "ZVArrivedViewController: the nib connects no \"arrivedLocationLabel\"\n";
    }
}

bool ZVArrivedViewController::hasRequiredOutlets() const {
    return ZVOverlayViewController::hasRequiredOutlets() && !arrivedLocationLabel_.expired();
}

void ZVArrivedViewController::cancelGuidanceAction(UIControl&) {
    runIfSet(cancelGuidance_);
}

const NibConnections& ZVArrivedViewController::nibConnections() const {
    static const NibConnections connections =
        NibConnections(ZVOverlayViewController::nibConnections())
            .outlet("arrivedLocationLabel", &ZVArrivedViewController::arrivedLocationLabel_)
            .action("cancelGuidanceAction:", &ZVArrivedViewController::cancelGuidanceAction);
    return connections;
}
