#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class UIView;

enum class UIGestureRecognizerState { possible, began, changed, ended, cancelled, failed };

// Recognises a gesture on the view it is added to and then runs its actions. Targets are held
// weakly; a released target is not called.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer& recognizer)>;

    virtual ~UIGestureRecognizer() = default;

    std::shared_ptr<UIView> view() const;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    UIGestureRecognizerState state() const { return state_; }
    // Where the last gesture touched, in the view's coordinates (null: the tree's root).
    CGPoint locationInView(const UIView* view) const;

    // Offered a tap at a point in the view's coordinates; true when it recognised it.
    virtual bool recognizeTap(CGPoint location);

    // For UIView::addGestureRecognizer and removeGestureRecognizer.
    void setView(UIView* view) { view_ = view; }

protected:
    UIGestureRecognizer() = default;

    void addAction(Action action) { actions_.push_back(std::move(action)); }
    // Runs the actions in the order they were added, with the state and location given.
    void recognize(UIGestureRecognizerState state, CGPoint location);

private:
    UIView* view_ = nullptr;
    bool enabled_ = true;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
    CGPoint location_;
    std::vector<Action> actions_;
};
