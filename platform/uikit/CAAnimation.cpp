#include "platform/uikit/CAAnimation.h"

#include <chrono>

#include "platform/foundation/Clock.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/CAMediaTimingFunction.h"

double CACurrentMediaTime() {
    auto sinceEpoch = Clock::current()->monotonicNow().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

double CAAnimation::activeDuration() const {
    return duration_ > 0 ? duration_ : defaultDuration;
}

bool CAAnimation::hasEndedAtTime(double time) const {
    return time >= beginTime_ + activeDuration();
}

double CAAnimation::progressAtTime(double time) const {
    double elapsed = (time - beginTime_) / activeDuration();
    if (elapsed <= 0) {
        return 0;
    }
    if (elapsed >= 1) {
        return 1;
    }
    return timing_ ? timing_->progressAtTime(elapsed) : elapsed;
}

void CAAnimation::runActionForKey(const std::string& key, CALayer& layer) {
    layer.addAnimation(shared_from_this(), key);
}
