#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIView.h"

using UIControlEvents = unsigned;
enum : UIControlEvents {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventPrimaryActionTriggered = 1u << 13,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};

using UIControlState = unsigned;
enum : UIControlState {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1u << 0,
    UIControlStateDisabled = 1u << 1,
    UIControlStateSelected = 1u << 2,
};

// A view that turns touches into control events and sends each event to the targets that
// registered for it, in the order they registered. Targets are held weakly; a released target
// is not called.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl& sender)>;

    explicit UIControl(CGRect frame = CGRect::zero(), std::shared_ptr<CALayer> layer = nullptr);
    // The view's values and "enabled".
    explicit UIControl(const NSCoder& coder, std::shared_ptr<CALayer> layer = nullptr);

    template <class Target>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(UIControl& sender),
                   UIControlEvents events) {
        std::weak_ptr<Target> weakTarget = target;
        addAction(
            [weakTarget, action](UIControl& sender) {
                if (auto strongTarget = weakTarget.lock()) {
                    ((*strongTarget).*action)(sender);
                }
            },
            events, target.get());
    }

    template <class Target>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(),
                   UIControlEvents events) {
        std::weak_ptr<Target> weakTarget = target;
        addAction(
            [weakTarget, action](UIControl&) {
                if (auto strongTarget = weakTarget.lock()) {
                    ((*strongTarget).*action)();
                }
            },
            events, target.get());
    }

    // `target` only names the entry for removeTarget; it may be null.
    void addAction(Action action, UIControlEvents events, const void* target = nullptr);
    // Drops the target's entries for the events (a null target: every entry for them).
    void removeTarget(const void* target, UIControlEvents events);
    UIControlEvents allControlEvents() const;
    void sendActionsForControlEvents(UIControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    UIControlState state() const;

    // A finger's tap: highlighted and touch down, then no longer highlighted, touch up inside
    // and the primary action.
    virtual void handleTap();

private:
    struct Entry {
        const void* target;
        UIControlEvents events;
        Action action;
    };

    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
};
