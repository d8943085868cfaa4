#include "platform/uikit/UIWindow.h"

#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"

UIWindow::UIWindow(CGRect frame) : UIView(frame) {
    setHidden(true);
}

// The subviews leave the window while it is still one, so that they are told.
UIWindow::~UIWindow() {
    auto subviews = this->subviews();
    for (const auto& subview : subviews) {
        subview->removeFromSuperview();
    }
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (controller == root_) {
        return;
    }
    bool visible = !isHidden();
    if (auto old = std::move(root_)) {
        root_.reset();
        if (visible) {
            old->beginAppearanceTransition(false, false);
        }
        if (old->isViewLoaded() && old->viewIfLoaded()->superview().get() == this) {
            old->viewIfLoaded()->removeFromSuperview();
        }
        if (visible) {
            old->endAppearanceTransition();
        }
    }
    root_ = std::move(controller);
    if (!root_) {
        return;
    }
    auto view = root_->view();
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->setFrame(bounds());
    if (visible) {
        root_->beginAppearanceTransition(true, false);
    }
    insertSubview(view, 0);
    if (visible) {
        root_->endAppearanceTransition();
    }
}

void UIWindow::makeKeyAndVisible() {
    auto self = std::static_pointer_cast<UIWindow>(weak_from_this().lock());
    if (self) {
        UIApplication::sharedApplication().windowDidBecomeKey(self);
    }
    if (!isHidden()) {
        return;
    }
    auto root = root_;
    if (root) {
        root->beginAppearanceTransition(true, false);
    }
    setHidden(false);
    if (root) {
        root->endAppearanceTransition();
    }
}

bool UIWindow::isKeyWindow() const {
    return UIApplication::sharedApplication().keyWindow().get() == this;
}

std::shared_ptr<UIImage> UIWindow::snapshot() {
    return snapshotImage();
}
