#pragma once

#include <memory>

#include "platform/uikit/UIGestureRecognizer.h"

// A single tap; its actions run with the state ended.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    UITapGestureRecognizer() = default;

    template <class Target>
    UITapGestureRecognizer(const std::shared_ptr<Target>& target,
                           void (Target::*action)(UITapGestureRecognizer&)) {
        addTarget(target, action);
    }

    template <class Target>
    void addTarget(const std::shared_ptr<Target>& target,
                   void (Target::*action)(UITapGestureRecognizer&)) {
        std::weak_ptr<Target> weakTarget = target;
        addAction([weakTarget, action](UIGestureRecognizer& recognizer) {
            if (auto strongTarget = weakTarget.lock()) {
                ((*strongTarget).*action)(static_cast<UITapGestureRecognizer&>(recognizer));
            }
        });
    }

    bool recognizeTap(CGPoint location) override;
};
