#include "platform/uikit/UIApplication.h"

#include <algorithm>

#include "platform/uikit/UIWindow.h"

UIApplication& UIApplication::sharedApplication() {
    static UIApplication application;
    return application;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    std::erase_if(windows_, [](const auto& window) { return window.expired(); });
    std::vector<std::shared_ptr<UIWindow>> alive;
    for (const auto& window : windows_) {
        if (auto strong = window.lock()) {
            alive.push_back(std::move(strong));
        }
    }
    return alive;
}

void UIApplication::windowDidBecomeKey(const std::shared_ptr<UIWindow>& window) {
    bool known = std::any_of(windows_.begin(), windows_.end(),
                             [&](const auto& entry) { return entry.lock() == window; });
    if (!known) {
        windows_.push_back(window);
    }
    keyWindow_ = window;
}
