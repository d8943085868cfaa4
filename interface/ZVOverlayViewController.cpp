#include "interface/ZVOverlayViewController.h"

#include <iostream>

#include "interface/ZVInterfaceNibClasses.h"
#include "platform/uikit/NibConnections.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIView.h"

ZVOverlayViewController::ZVOverlayViewController(std::optional<std::string> nibName,
                                                 std::optional<Bundle> bundle)
    : UIViewController(std::move(nibName), std::move(bundle)) {
    // The panels' nibs name the kit's button.
    registerInterfaceNibClasses();
}

ZVOverlayViewController::ZVOverlayViewController(const NSCoder& coder) : UIViewController(coder) {
    registerInterfaceNibClasses();
}

void ZVOverlayViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto self = std::dynamic_pointer_cast<ZVOverlayViewController>(weak_from_this().lock());
    if (self) {
        view()->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
            self, &ZVOverlayViewController::tapGestureHandler));
    }
}

void ZVOverlayViewController::tapGestureHandler(UITapGestureRecognizer&) {}

bool ZVOverlayViewController::showInView(const std::shared_ptr<UIView>& view) {
    auto root = this->view();
    root->setFrame(view->bounds());
    if (!hasRequiredOutlets()) {
        std::cerr << "ZVOverlayViewController: the nib \"" << nibName().value_or("")
                  << "\" lacks a required outlet; the panel cannot be shown\n";
        return false;
    }
    viewWillAppear(true);
    view->addSubview(root);
    animateIn();
    viewDidAppear(true);
    retainedInstance_ = std::dynamic_pointer_cast<ZVOverlayViewController>(weak_from_this().lock());
    return true;
}

void ZVOverlayViewController::animateIn() {
    contentView_->setAlpha(0);
    auto card = contentView_;
    UIView::animateWithDuration(animationDuration, [card] { card->setAlpha(1.0); });
}

void ZVOverlayViewController::hide() {
    viewWillDisappear(true);
    auto root = view();
    // The fade holds the panel until it has ended, also when nothing else does.
    auto self = std::dynamic_pointer_cast<ZVOverlayViewController>(weak_from_this().lock());
    UIView::animateWithDuration(
        animationDuration, [root] { root->setAlpha(0); },
        [self, root](bool) {
            root->removeFromSuperview();
            if (self) {
                self->retainedInstance_.reset();
            }
        });
    viewDidDisappear(true);
}

const NibConnections& ZVOverlayViewController::nibConnections() const {
    static const NibConnections connections =
        NibConnections(UIViewController::nibConnections())
            .outlet("contentView", &ZVOverlayViewController::contentView_);
    return connections;
}
