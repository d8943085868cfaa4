#pragma once

#include <memory>

#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"

class UIImage;
class UIViewController;

// The root of a view tree on screen. It starts hidden; makeKeyAndVisible shows it, and from
// then on the display pass lays it out and draws it. Its root controller's view fills it.
class UIWindow : public UIView {
public:
    explicit UIWindow(CGRect frame = UIScreen::mainScreen().bounds());
    ~UIWindow() override;

    const std::shared_ptr<UIViewController>& rootViewController() const { return root_; }
    // On a visible window the old root disappears and the new one appears, without animation.
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // What the screen shows now, at the main screen's scale.
    std::shared_ptr<UIImage> snapshot();

private:
    std::shared_ptr<UIViewController> root_;
};
