#include "platform/uikit/CABasicAnimation.h"

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
    return std::make_shared<CABasicAnimation>(std::move(keyPath));
}

void CABasicAnimation::willStartFromValue(const CAValue& shownValue) {
    if (fromValue_.isNull()) {
        fromValue_ = shownValue;
    }
}

CAValue CABasicAnimation::valueAtTime(double time, const CAValue& modelValue) const {
    const CAValue& end = toValue_.isNull() ? modelValue : toValue_;
    return CAValue::interpolate(fromValue_, end, progressAtTime(time));
}

std::shared_ptr<CAAnimation> CABasicAnimation::copy() const {
    return std::make_shared<CABasicAnimation>(*this);
}
