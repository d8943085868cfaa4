#pragma once

#include <memory>
#include <vector>

class UIWindow;

// The running application: its windows and the idle timer that lets the screen sleep.
class UIApplication {
public:
    static UIApplication& sharedApplication();

    // While true, the screen is kept from dimming and locking.
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // The windows that were made visible and are still alive, in that order; not owned.
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }

    // For UIWindow::makeKeyAndVisible.
    void windowDidBecomeKey(const std::shared_ptr<UIWindow>& window);

private:
    UIApplication() = default;

    bool idleTimerDisabled_ = false;
    mutable std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
};
