#include "interface/ZVShownValueAnimation.h"

#include "platform/uikit/CABasicAnimation.h"
#include "platform/uikit/CALayer.h"

std::shared_ptr<CABasicAnimation> animationFromShownValue(const CALayer& layer,
                                                          const std::string& key, double duration) {
    auto animation = CABasicAnimation::animationWithKeyPath(key);
    if (auto shown = layer.presentationLayer()) {
        animation->setFromValue(shown->valueForKey(key));
    }
    animation->setDuration(duration);
    return animation;
}
