#include "interface/ZVVisualTurnIndicatorLayer.h"

#include "drawing/ZelvanoStyleKit.h"
#include "interface/ZVShownValueAnimation.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/uikit/CABasicAnimation.h"
#include "routing/ZVHighway.h"

ZVVisualTurnIndicatorLayer::ZVVisualTurnIndicatorLayer(const ZVVisualTurnIndicatorLayer& layer)
    : CALayer(layer), highway_(layer.highway_) {}

void ZVVisualTurnIndicatorLayer::setApproachColor(std::shared_ptr<UIColor> color) {
    setValueForKey(std::move(color), approachColorKey);
}

void ZVVisualTurnIndicatorLayer::setTurnImage(std::shared_ptr<UIImage> image) {
    setValueForKey(std::move(image), turnImageKey);
}

void ZVVisualTurnIndicatorLayer::setStreetName(std::string streetName) {
    setValueForKey(std::move(streetName), streetNameKey);
}

void ZVVisualTurnIndicatorLayer::setDirection(std::string direction) {
    setValueForKey(std::move(direction), directionKey);
}

void ZVVisualTurnIndicatorLayer::setDistance(std::string distance) {
    setValueForKey(std::move(distance), distanceKey);
}

void ZVVisualTurnIndicatorLayer::setApproachIndicatorWidth(CGFloat width) {
    setValueForKey(width, approachIndicatorWidthKey);
}

std::shared_ptr<UIImage> ZVVisualTurnIndicatorLayer::sign() const {
    if (!highway_) {
        return nullptr;
    }
    auto number = highway_->getValue("number");
    auto integer = number ? number->integer() : std::nullopt;
    if (!integer) {
        return nullptr;
    }
    const std::string text = std::to_string(*integer);
    switch (highway_->type()) {
        case ZVHighway::ZVHighwayType::california:
        case ZVHighway::ZVHighwayType::highway:
        case ZVHighway::ZVHighwayType::stateRoad:
            return ZelvanoStyleKit::imageOfCAHighway(text);
        case ZVHighway::ZVHighwayType::interstate:
            // Numbers that begin with 1 sit a little to the left on the interstate shield.
            return ZelvanoStyleKit::imageOfInterstate(text, text.starts_with("1") ? -2 : 0);
        case ZVHighway::ZVHighwayType::unitedStates:
        case ZVHighway::ZVHighwayType::countyRoad:
        case ZVHighway::ZVHighwayType::unknown:
            break;
    }
    return ZelvanoStyleKit::imageOfUSHighway(text);
}

bool ZVVisualTurnIndicatorLayer::needsDisplayForKey(const std::string& key) const {
    return key == approachColorKey || key == turnImageKey || key == streetNameKey ||
           key == directionKey || key == distanceKey || key == approachIndicatorWidthKey ||
           CALayer::needsDisplayForKey(key);
}

void ZVVisualTurnIndicatorLayer::drawInContext(const std::shared_ptr<CGContext>& context) {
    UIGraphicsPushContext(context);
    if (highway_) {
        ZelvanoStyleKit::drawVisualTurnIndicatorWithSign(bounds(), approachColor(), sign(),
                                                         turnImage(), approachIndicatorWidth(),
                                                         direction(), distance());
    } else {
        ZelvanoStyleKit::drawVisualTurnIndicator(bounds(), approachColor(), turnImage(),
                                                 approachIndicatorWidth(), streetName(),
                                                 distance());
    }
    UIGraphicsPopContext();
}

std::shared_ptr<CAAction> ZVVisualTurnIndicatorLayer::actionForKey(const std::string& key) {
    if (key == approachIndicatorWidthKey) {
        return animationFromShownValue(key, widthAnimationDuration);
    }
    if (key == approachColorKey) {
        return animationFromShownValue(key, colorAnimationDuration);
    }
    return CALayer::actionForKey(key);
}

std::shared_ptr<CALayer> ZVVisualTurnIndicatorLayer::copyForPresentation() const {
    return std::shared_ptr<CALayer>(new ZVVisualTurnIndicatorLayer(*this));
}
