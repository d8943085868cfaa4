#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIViewController.h"

// A stack of controllers whose top one's view fills this controller's view (there is no
// navigation bar). Pushing slides the new view in from the right, popping slides the top one
// out; the controllers underneath appear and disappear as they are covered and uncovered.
class UINavigationController : public UIViewController {
public:
    explicit UINavigationController(std::shared_ptr<UIViewController> rootViewController);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<UIViewController> topViewController() const;

    // A controller already in the stack or shown elsewhere is refused with a console line.
    // The completion runs once the new view is in place.
    void pushViewController(std::shared_ptr<UIViewController> controller, bool animated,
                            std::function<void()> completion = nullptr);
    // The controller taken off, or null when only the root is left. It stays a child until its
    // view has left, then the completion runs.
    std::shared_ptr<UIViewController> popViewControllerAnimated(
        bool animated, std::function<void()> completion = nullptr);

    // Takes every controller above the given one off the stack; only the top one slides out.
    // The controllers taken off, the top one last; none when the controller is not in the
    // stack or is its top.
    std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>& controller, bool animated,
        std::function<void()> completion = nullptr);

    void loadView() override;

private:
    bool isOnScreen() const;

    std::vector<std::shared_ptr<UIViewController>> stack_;
};
