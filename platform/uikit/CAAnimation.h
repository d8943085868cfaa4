#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CAAction.h"

class CAAnimationDelegate;
class CAMediaTimingFunction;

// Seconds on the main run loop's clock (the replaceable Clock), which paces every animation.
double CACurrentMediaTime();

// Timing shared by every animation. A layer runs a copy of what it is given, starting at the
// moment it is added; once it ends it is removed and its delegate is told.
class CAAnimation : public CAAction, public std::enable_shared_from_this<CAAnimation> {
public:
    static constexpr double defaultDuration = 0.25;

    ~CAAnimation() override = default;

    // 0 (the initial value) runs for defaultDuration.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    // None paces linearly.
    const std::shared_ptr<CAMediaTimingFunction>& timingFunction() const { return timing_; }
    void setTimingFunction(std::shared_ptr<CAMediaTimingFunction> timing) {
        timing_ = std::move(timing);
    }
    // Held strongly, as the platform does, until the animation is gone.
    const std::shared_ptr<CAAnimationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // When a layer started running it (CACurrentMediaTime); 0 until then.
    double beginTime() const { return beginTime_; }
    void setBeginTime(double time) { beginTime_ = time; }

    double activeDuration() const;
    bool hasEndedAtTime(double time) const;
    // The share of the change shown at the time, after the timing function: 0...1.
    double progressAtTime(double time) const;

    virtual std::shared_ptr<CAAnimation> copy() const = 0;

    // Adds a copy of itself to the layer under the key.
    void runActionForKey(const std::string& key, CALayer& layer) override;

protected:
    CAAnimation() = default;
    CAAnimation(const CAAnimation& other) = default;

private:
    double duration_ = 0;
    std::shared_ptr<CAMediaTimingFunction> timing_;
    std::shared_ptr<CAAnimationDelegate> delegate_;
    double beginTime_ = 0;
};
