#include "drawing/UIColorZelvanoKit.h"

#include "platform/quartz/UIColor.h"

namespace {

struct HSBA {
    CGFloat hue = 1, saturation = 1, brightness = 1, alpha = 1;
};

struct RGBA {
    CGFloat red = 1, green = 1, blue = 1, alpha = 1;
};

std::shared_ptr<UIColor> withHSBAComponent(const UIColor& color, CGFloat HSBA::*component,
                                           CGFloat value) {
    HSBA c;
    color.getHue(&c.hue, &c.saturation, &c.brightness, &c.alpha);
    c.*component = value;
    return UIColor::colorWithHue(c.hue, c.saturation, c.brightness, c.alpha);
}

RGBA readRGBA(const UIColor& color) {
    RGBA c;
    color.getRed(&c.red, &c.green, &c.blue, &c.alpha);
    return c;
}

}  // namespace

std::shared_ptr<UIColor> withHue(const UIColor& color, CGFloat hue) {
    return withHSBAComponent(color, &HSBA::hue, hue);
}

std::shared_ptr<UIColor> withSaturation(const UIColor& color, CGFloat saturation) {
    return withHSBAComponent(color, &HSBA::saturation, saturation);
}

std::shared_ptr<UIColor> withBrightness(const UIColor& color, CGFloat brightness) {
    return withHSBAComponent(color, &HSBA::brightness, brightness);
}

std::shared_ptr<UIColor> withAlpha(const UIColor& color, CGFloat alpha) {
    return withHSBAComponent(color, &HSBA::alpha, alpha);
}

std::shared_ptr<UIColor> highlight(const UIColor& color, CGFloat level) {
    const RGBA c = readRGBA(color);
    const CGFloat keep = 1 - level;
    return UIColor::colorWithRed(c.red * keep + level, c.green * keep + level,
                                 c.blue * keep + level, c.alpha * keep + level);
}

std::shared_ptr<UIColor> shadow(const UIColor& color, CGFloat level) {
    const RGBA c = readRGBA(color);
    const CGFloat keep = 1 - level;
    return UIColor::colorWithRed(c.red * keep, c.green * keep, c.blue * keep,
                                 c.alpha * keep + level);
}
