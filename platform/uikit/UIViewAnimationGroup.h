#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/CAAnimationDelegate.h"

class CABasicAnimation;

// One animations block of UIView::animateWithDuration: the animations its changes start, and
// its completion, which runs once all of them have stopped (finished only if all finished), or
// at the next turn of the run loop when the block started none.
class UIViewAnimationGroup : public CAAnimationDelegate,
                             public std::enable_shared_from_this<UIViewAnimationGroup> {
public:
    UIViewAnimationGroup(double duration, std::function<void(bool finished)> completion);

    // The innermost block running now; null outside every block.
    static std::shared_ptr<UIViewAnimationGroup> current();
    // Runs the block with this group current, then waits for its animations.
    void run(const std::function<void()>& animations);

    double duration() const { return duration_; }
    // An animation of the key to the new model value, counted in. It has no from-value: the
    // layer starts it from what it shows.
    std::shared_ptr<CABasicAnimation> makeAnimation(const std::string& key);

    void animationDidStop(CAAnimation& animation, bool finished) override;

private:
    void completeWhenDone();

    double duration_;
    std::function<void(bool)> completion_;
    int pending_ = 0;
    bool blockRunning_ = false;
    bool allFinished_ = true;
};
