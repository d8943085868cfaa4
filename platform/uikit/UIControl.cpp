#include "platform/uikit/UIControl.h"

#include <algorithm>

#include "platform/uikit/NSCoder.h"

UIControl::UIControl(CGRect frame, std::shared_ptr<CALayer> layer)
    : UIView(frame, std::move(layer)) {}

UIControl::UIControl(const NSCoder& coder, std::shared_ptr<CALayer> layer)
    : UIView(coder, std::move(layer)), enabled_(coder.decodeBoolForKey("enabled").value_or(true)) {}

void UIControl::addAction(Action action, UIControlEvents events, const void* target) {
    if (action && events != 0) {
        entries_.push_back({target, events, std::move(action)});
    }
}

void UIControl::removeTarget(const void* target, UIControlEvents events) {
    for (auto& entry : entries_) {
        if (!target || entry.target == target) {
            entry.events &= ~events;
        }
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.events == 0; });
}

UIControlEvents UIControl::allControlEvents() const {
    UIControlEvents all = 0;
    for (const auto& entry : entries_) {
        all |= entry.events;
    }
    return all;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
    auto keepAlive = weak_from_this().lock();
    auto entries = entries_;
    for (const auto& entry : entries) {
        if (entry.events & events) {
            entry.action(*this);
        }
    }
}

void UIControl::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void UIControl::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
}

void UIControl::setSelected(bool selected) {
    selected_ = selected;
}

UIControlState UIControl::state() const {
    UIControlState state = UIControlStateNormal;
    if (highlighted_) {
        state |= UIControlStateHighlighted;
    }
    if (!enabled_) {
        state |= UIControlStateDisabled;
    }
    if (selected_) {
        state |= UIControlStateSelected;
    }
    return state;
}

void UIControl::handleTap() {
    auto keepAlive = weak_from_this().lock();
    setHighlighted(true);
    sendActionsForControlEvents(UIControlEventTouchDown);
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered);
}
