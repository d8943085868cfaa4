#include "drawing/UIColorZelvanoKit.h"

#include "platform/quartz/UIColor.h"

namespace {

struct HSBA {
    CGFloat hue = 1, saturation = 1, brightness = 1, alpha = 1;
};

HSBA readHSBA(const UIColor& color) {
    HSBA components;
    color.getHue(&components.hue, &components.saturation, &components.brightness,
                 &components.alpha);
    return components;
}

std::shared_ptr<UIColor> makeHSBA(const HSBA& c) {
    return UIColor::colorWithHue(c.hue, c.saturation, c.brightness, c.alpha);
}

}  // namespace

std::shared_ptr<UIColor> withHue(const UIColor& color, CGFloat hue) {
    HSBA components = readHSBA(color);
    components.hue = hue;
    return makeHSBA(components);
}

std::shared_ptr<UIColor> withSaturation(const UIColor& color, CGFloat saturation) {
    HSBA components = readHSBA(color);
    components.saturation = saturation;
    return makeHSBA(components);
}

std::shared_ptr<UIColor> withBrightness(const UIColor& color, CGFloat brightness) {
    HSBA components = readHSBA(color);
    components.brightness = brightness;
    return makeHSBA(components);
}

std::shared_ptr<UIColor> withAlpha(const UIColor& color, CGFloat alpha) {
    HSBA components = readHSBA(color);
    components.alpha = alpha;
    return makeHSBA(components);
}

std::shared_ptr<UIColor> highlight(const UIColor& color, CGFloat level) {
    CGFloat r = 1, g = 1, b = 1, a = 1;
    color.getRed(&r, &g, &b, &a);
    CGFloat keep = 1 - level;
    return UIColor::colorWithRed(r * keep + level, g * keep + level, b * keep + level,
                                 a * keep + level);
}

std::shared_ptr<UIColor> shadow(const UIColor& color, CGFloat level) {
    CGFloat r = 1, g = 1, b = 1, a = 1;
    color.getRed(&r, &g, &b, &a);
    CGFloat keep = 1 - level;
    return UIColor::colorWithRed(r * keep, g * keep, b * keep, a * keep + level);
}
