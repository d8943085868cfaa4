#include "platform/uikit/UIGestureRecognizer.h"

#include "platform/uikit/UIView.h"

std::shared_ptr<UIView> UIGestureRecognizer::view() const {
    return view_ ? view_->weak_from_this().lock() : nullptr;
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    if (!view_) {
        return location_;
    }
    return view_->convertPointToView(location_, view);
}

bool UIGestureRecognizer::recognizeTap(CGPoint) {
    return false;
}

void UIGestureRecognizer::recognize(UIGestureRecognizerState state, CGPoint location) {
    auto keepAlive = weak_from_this().lock();
    state_ = state;
    location_ = location;
    auto actions = actions_;
    for (const auto& action : actions) {
        action(*this);
    }
    state_ = UIGestureRecognizerState::possible;
}
