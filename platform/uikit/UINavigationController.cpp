#include "platform/uikit/UINavigationController.h"

#include <algorithm>
#include <iostream>

#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

constexpr UIViewAutoresizing kFlexibleSize =
    UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

}  // namespace

UINavigationController::UINavigationController(
    std::shared_ptr<UIViewController> rootViewController) {
    if (rootViewController) {
        addChildViewController(rootViewController);
        stack_.push_back(rootViewController);
        rootViewController->didMoveToParentViewController(this);
    }
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

bool UINavigationController::isOnScreen() const {
    return viewIfLoaded() && viewIfLoaded()->window();
}

void UINavigationController::loadView() {
    auto container = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    setView(container);
    if (auto top = topViewController()) {
        auto view = top->view();
        view->setAutoresizingMask(kFlexibleSize);
        view->setFrame(container->bounds());
        container->addSubview(view);
    }
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller,
                                                bool animated, std::function<void()> completion) {
    if (!controller || controller->parentViewController() ||
        std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        std::cerr << "UINavigationController: cannot push a controller that is already shown\n";
        return;
    }
    auto previous = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    auto self = std::static_pointer_cast<UINavigationController>(weak_from_this().lock());
    if (!isViewLoaded() || !self) {
        controller->didMoveToParentViewController(this);
        return;
    }
    bool onScreen = isOnScreen();
    CGRect area = viewIfLoaded()->bounds();
    auto view = controller->view();
    view->setAutoresizingMask(kFlexibleSize);
    view->setFrame(animated ? area.offsetBy(area.width(), 0) : area);
    if (onScreen) {
        controller->beginAppearanceTransition(true, animated);
        if (previous) {
            previous->beginAppearanceTransition(false, animated);
        }
    }
    viewIfLoaded()->addSubview(view);
    UIView::animateWithDuration(
        animated ? transitionDuration : 0, [view, area] { view->setFrame(area); },
        [self, controller, previous, onScreen, completion = std::move(completion)](bool) {
            if (previous && previous != self->topViewController() && previous->isViewLoaded()) {
                previous->viewIfLoaded()->removeFromSuperview();
            }
            if (onScreen) {
                if (previous) {
                    previous->endAppearanceTransition();
                }
                controller->endAppearanceTransition();
            }
            controller->didMoveToParentViewController(self.get());
            if (completion) {
                completion();
            }
        });
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(
    bool animated, std::function<void()> completion) {
    if (stack_.size() < 2) {
        return nullptr;
    }
    auto popped = stack_.back();
    stack_.pop_back();
    auto uncovered = stack_.back();
    popped->willMoveToParentViewController(nullptr);
    auto self = std::static_pointer_cast<UINavigationController>(weak_from_this().lock());
    if (!isViewLoaded() || !self) {
        popped->removeFromParentViewController();
        return popped;
    }
    bool onScreen = isOnScreen();
    CGRect area = viewIfLoaded()->bounds();
    auto uncoveredView = uncovered->view();
    uncoveredView->setAutoresizingMask(kFlexibleSize);
    uncoveredView->setFrame(area);
    auto poppedView = popped->viewIfLoaded();
    if (onScreen) {
        popped->beginAppearanceTransition(false, animated);
        uncovered->beginAppearanceTransition(true, animated);
    }
    viewIfLoaded()->insertSubview(uncoveredView, 0);
    UIView::animateWithDuration(
        animated ? transitionDuration : 0,
        [poppedView, area] {
            if (poppedView) {
                poppedView->setFrame(area.offsetBy(area.width(), 0));
            }
        },
        [self, popped, uncovered, poppedView, onScreen, completion = std::move(completion)](bool) {
            if (poppedView) {
                poppedView->removeFromSuperview();
            }
            if (onScreen) {
                popped->endAppearanceTransition();
                uncovered->endAppearanceTransition();
            }
            popped->removeFromParentViewController();
            if (completion) {
                completion();
            }
        });
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated,
    std::function<void()> completion) {
    auto target = std::find(stack_.begin(), stack_.end(), controller);
    if (!controller || target == stack_.end() || target + 1 == stack_.end()) {
        return {};
    }
    // The covered controllers between the two have no view on screen: they leave at once.
    std::vector<std::shared_ptr<UIViewController>> covered(target + 1, stack_.end() - 1);
    std::vector<std::shared_ptr<UIViewController>> taken;
    for (const auto& middle : covered) {
        stack_.erase(std::find(stack_.begin(), stack_.end(), middle));
        middle->willMoveToParentViewController(nullptr);
        middle->removeFromParentViewController();
        taken.push_back(middle);
    }
    if (auto top = popViewControllerAnimated(animated, std::move(completion))) {
        taken.push_back(std::move(top));
    }
    return taken;
}
