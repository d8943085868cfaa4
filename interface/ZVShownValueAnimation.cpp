#include "interface/ZVShownValueAnimation.h"

#include "platform/uikit/CABasicAnimation.h"

std::shared_ptr<CABasicAnimation> animationFromShownValue(const std::string& key, double duration) {
    auto animation = CABasicAnimation::animationWithKeyPath(key);
    animation->setDuration(duration);
    return animation;
}
