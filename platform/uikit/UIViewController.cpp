#include "platform/uikit/UIViewController.h"

#include <algorithm>
#include <iostream>

#include "platform/uikit/NSCoder.h"
#include "platform/uikit/NibConnections.h"
#include "platform/uikit/NibLoader.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

constexpr UIViewAutoresizing kFlexibleSize =
    UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

}  // namespace

UIViewController::UIViewController() = default;

UIViewController::UIViewController(std::optional<std::string> nibName,
                                   std::optional<Bundle> nibBundle)
    : nibName_(std::move(nibName)), nibBundle_(std::move(nibBundle)) {}

UIViewController::UIViewController(const NSCoder& coder)
    : nibBundle_(coder.bundle()),
      viewDescription_(coder.decodeObjectForKey("view")),
      viewDescriptionSource_(coder.source()) {}

UIViewController::~UIViewController() {
    for (auto& child : children_) {
        child->parent_ = nullptr;
    }
    if (view_ && view_->viewController() == this) {
        view_->setViewController(nullptr);
    }
}

std::shared_ptr<UIView> UIViewController::view() {
    loadViewIfNeeded();
    return view_;
}

void UIViewController::loadViewIfNeeded() {
    if (view_) {
        return;
    }
    loadView();
    if (!view_) {
        std::cerr << "UIViewController: loadView made no view; an empty view stands in\n";
        setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
    }
    viewDidLoad();
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (view_ && view_->viewController() == this) {
        view_->setViewController(nullptr);
    }
    view_ = std::move(view);
    if (view_) {
        view_->setViewController(this);
    }
}

void UIViewController::loadView() {
    if (nibName_) {
        NibLoader::loadNibNamed(*nibName_, nibBundle_.value_or(Bundle::main()), this);
        if (!view_) {
            std::cerr << "UIViewController: the nib \"" << *nibName_
                      << "\" connected no \"view\" outlet; an empty view stands in\n";
        }
    } else if (!viewDescription_.isNull()) {
        setView(NibLoader::instantiateView(
            viewDescription_, this, nibBundle_.value_or(Bundle::main()), viewDescriptionSource_));
    }
    if (!view_) {
        setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
    }
}

void UIViewController::viewDidLoad() {}

void UIViewController::viewWillAppear(bool) {}

void UIViewController::viewDidAppear(bool) {}

void UIViewController::viewWillDisappear(bool) {}

void UIViewController::viewDidDisappear(bool) {}

void UIViewController::viewWillLayoutSubviews() {}

void UIViewController::viewDidLayoutSubviews() {}

UIStatusBarStyle UIViewController::preferredStatusBarStyle() const {
    return UIStatusBarStyle::defaultStyle;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    transitionIsAppearing_ = isAppearing;
    transitionAnimated_ = animated;
    sendAppearance(isAppearing, false, animated);
}

void UIViewController::endAppearanceTransition() {
    if (!transitionIsAppearing_) {
        return;
    }
    bool isAppearing = *transitionIsAppearing_;
    transitionIsAppearing_.reset();
    sendAppearance(isAppearing, true, transitionAnimated_);
}

void UIViewController::sendAppearance(bool isAppearing, bool did, bool animated) {
    auto keepAlive = weak_from_this().lock();
    if (isAppearing) {
        did ? viewDidAppear(animated) : viewWillAppear(animated);
    } else {
        did ? viewDidDisappear(animated) : viewWillDisappear(animated);
    }
    auto children = children_;
    for (const auto& child : children) {
        if (view_ && child->view_ && child->view_->isDescendantOfView(*view_)) {
            did ? child->endAppearanceTransition()
                : child->beginAppearanceTransition(isAppearing, animated);
        }
    }
}

void UIViewController::addChildViewController(std::shared_ptr<UIViewController> child) {
    if (!child || child.get() == this || child->parent_ == this) {
        return;
    }
    if (child->parent_) {
        child->removeFromParentViewController();
    }
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void UIViewController::removeFromParentViewController() {
    if (!parent_) {
        return;
    }
    auto keepAlive = weak_from_this().lock();
    std::erase_if(parent_->children_, [this](const auto& child) { return child.get() == this; });
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

void UIViewController::willMoveToParentViewController(UIViewController*) {}

void UIViewController::didMoveToParentViewController(UIViewController*) {}

std::shared_ptr<UIViewController> UIViewController::parentViewController() const {
    return parent_ ? parent_->weak_from_this().lock() : nullptr;
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (const UIViewController* controller = this; controller; controller = controller->parent_) {
        if (auto* navigation = dynamic_cast<const UINavigationController*>(controller)) {
            return std::static_pointer_cast<UINavigationController>(
                std::const_pointer_cast<UIViewController>(navigation->weak_from_this().lock()));
        }
    }
    return nullptr;
}

UIViewController* UIViewController::outermostAncestor() {
    UIViewController* controller = this;
    while (controller->parent_) {
        controller = controller->parent_;
    }
    return controller;
}

void UIViewController::presentViewController(std::shared_ptr<UIViewController> controller,
                                             bool animated, std::function<void()> completion) {
    auto presenter = outermostAncestor()->weak_from_this().lock();
    if (!controller || !presenter) {
        return;
    }
    auto window = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!window || presenter->presented_ || controller->parent_ ||
        !controller->presenting_.expired() || controller == presenter) {
        std::cerr << "UIViewController: cannot present: the presenting controller must be in a "
                     "window and present nothing, and the presented one must be shown nowhere\n";
        return;
    }
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    auto view = controller->view();
    CGRect bounds = window->bounds();
    view->setAutoresizingMask(kFlexibleSize);
    view->setFrame(animated ? bounds.offsetBy(0, bounds.height()) : bounds);
    controller->beginAppearanceTransition(true, animated);
    presenter->beginAppearanceTransition(false, animated);
    window->addSubview(view);
    UIView::animateWithDuration(
        animated ? transitionDuration : 0, [view, bounds] { view->setFrame(bounds); },
        [controller, presenter, completion = std::move(completion)](bool) {
            presenter->endAppearanceTransition();
            controller->endAppearanceTransition();
            if (completion) {
                completion();
            }
        });
}

void UIViewController::dismissViewControllerAnimated(bool animated,
                                                     std::function<void()> completion) {
    UIViewController* outermost = outermostAncestor();
    std::shared_ptr<UIViewController> presenter;
    std::shared_ptr<UIViewController> presented;
    if (outermost->presented_) {
        presenter = outermost->weak_from_this().lock();
        presented = outermost->presented_;
    } else if (auto presenting = outermost->presenting_.lock()) {
        presenter = presenting;
        presented = outermost->weak_from_this().lock();
    }
    if (!presenter || !presented) {
        return;
    }
    presenter->presented_.reset();
    auto view = presented->view_;
    presented->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    UIView::animateWithDuration(
        animated ? transitionDuration : 0,
        [view] {
            if (view) {
                view->setFrame(view->frame().offsetBy(0, view->bounds().height()));
            }
        },
        [presenter, presented, completion = std::move(completion)](bool) {
            presented->takeDownPresentations();
            presented->presenting_.reset();
            presented->endAppearanceTransition();
            presenter->endAppearanceTransition();
            if (completion) {
                completion();
            }
        });
}

// The dismissed controller's view leaves the window, with every presentation above it.
void UIViewController::takeDownPresentations() {
    if (presented_) {
        auto above = std::move(presented_);
        presented_.reset();
        above->takeDownPresentations();
        above->presenting_.reset();
    }
    if (view_) {
        view_->removeFromSuperview();
    }
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    for (const UIViewController* controller = this; controller; controller = controller->parent_) {
        if (auto presenting = controller->presenting_.lock()) {
            return presenting;
        }
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    const UIViewController* controller = this;
    while (controller->parent_) {
        controller = controller->parent_;
    }
    return controller->presented_;
}

const NibConnections& UIViewController::nibConnections() const {
    static const NibConnections connections =
        NibConnections().outlet("view", &UIViewController::setView);
    return connections;
}
