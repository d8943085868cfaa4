#include "tools/drive/DriveHost.h"

#include <algorithm>
#include <iostream>

#include "interface/ZVOverlayViewController.h"
#include "interface/ZVStyledMapView.h"
#include "interface/ZVViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/NibLoader.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

DriveHost::DriveHost() : window_(std::make_shared<UIWindow>(UIScreen::mainScreen().bounds())) {
    auto start = std::make_shared<UIViewController>();
    start->view()->setBackgroundColor(UIColor::blackColor());
    navigation_ = std::make_shared<UINavigationController>(std::move(start));
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
}

DriveHost::~DriveHost() {
    window_->setRootViewController(nullptr);
    window_->setHidden(true);
}

std::shared_ptr<ZVViewController> DriveHost::makeScreen() const {
    auto controller = NibLoader::instantiateViewController(interfaceFileName, Bundle::main());
    auto screen = std::dynamic_pointer_cast<ZVViewController>(controller);
    if (!screen) {
        std::cerr << "zelvano-drive: " << interfaceFileName << ".nib beside the program names no "
                  << "navigation screen\n";
    }
    return screen;
}

void DriveHost::push(std::shared_ptr<ZVViewController> screen) {
    screen_ = screen;
    pushed_ = true;
    navigation_->pushViewController(std::move(screen), false);
}

bool DriveHost::screenHasLeft() const {
    if (!pushed_) {
        return false;
    }
    const auto screen = screen_.lock();
    const auto& stack = navigation_->viewControllers();
    return !screen || std::find(stack.begin(), stack.end(), screen) == stack.end();
}

std::vector<std::shared_ptr<ZVOverlayViewController>> DriveHost::shownPanels() const {
    std::vector<std::shared_ptr<ZVOverlayViewController>> panels;
    const auto screen = screen_.lock();
    if (!screen || !screen->isViewLoaded()) {
        return panels;
    }
    for (const auto& subview : screen->view()->subviews()) {
        auto* owner = subview->viewController();
        auto panel =
            owner
                ? std::dynamic_pointer_cast<ZVOverlayViewController>(owner->weak_from_this().lock())
                : nullptr;
        if (panel) {
            panels.push_back(std::move(panel));
        }
    }
    return panels;
}

std::shared_ptr<UIImage> DriveHost::snapshot() const {
    return window_->snapshot();
}

bool DriveHost::tap(CGPoint point) {
    return window_->deliverTapAtPoint(point);
}

bool DriveHost::tap(const UIView& view) {
    const CGRect bounds = view.bounds();
    return tap(view.convertPointToView({bounds.midX(), bounds.midY()}, window_.get()));
}

void DriveHost::drag(CGPoint start, CGSize offset) {
    const auto screen = screen_.lock();
    const auto hit = window_->hitTest(start);
    if (!screen || !hit) {
        return;
    }
    const auto& map = screen->mapview();
    if (hit == map || hit->isDescendantOfView(*map)) {
        map->panByOffset(offset);
    }
}
