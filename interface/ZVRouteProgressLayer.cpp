#include "interface/ZVRouteProgressLayer.h"

#include "drawing/ZelvanoStyleKit.h"
#include "interface/ZVShownValueAnimation.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/uikit/CABasicAnimation.h"

void ZVRouteProgressLayer::setFirstLine(std::string line) {
    setValueForKey(std::move(line), firstLineKey);
}

void ZVRouteProgressLayer::setSecondLine(std::string line) {
    setValueForKey(std::move(line), secondLineKey);
}

void ZVRouteProgressLayer::setThirdLine(std::string line) {
    setValueForKey(std::move(line), thirdLineKey);
}

void ZVRouteProgressLayer::setApproachIndicatorWidth(CGFloat width) {
    setValueForKey(width, approachIndicatorWidthKey);
}

bool ZVRouteProgressLayer::needsDisplayForKey(const std::string& key) const {
    return key == firstLineKey || key == secondLineKey || key == thirdLineKey ||
           key == approachIndicatorWidthKey || CALayer::needsDisplayForKey(key);
}

void ZVRouteProgressLayer::drawInContext(const std::shared_ptr<CGContext>& context) {
    UIGraphicsPushContext(context);
    ZelvanoStyleKit::drawRouteProgress(bounds(), approachIndicatorWidth(), firstLine(),
                                       secondLine(), thirdLine());
    UIGraphicsPopContext();
}

std::shared_ptr<CAAction> ZVRouteProgressLayer::actionForKey(const std::string& key) {
    if (key == approachIndicatorWidthKey) {
        return animationFromShownValue(key, widthAnimationDuration);
    }
    return CALayer::actionForKey(key);
}

std::shared_ptr<CALayer> ZVRouteProgressLayer::copyForPresentation() const {
    return std::shared_ptr<CALayer>(new ZVRouteProgressLayer(*this));
}
