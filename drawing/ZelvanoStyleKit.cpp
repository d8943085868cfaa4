#include "drawing/ZelvanoStyleKit.h"

#include <algorithm>
#include <cmath>

#include "platform/quartz/UIColor.h"

namespace {

std::shared_ptr<UIColor> paletteColor(CGFloat red, CGFloat green, CGFloat blue) {
    return UIColor::colorWithRed(red, green, blue, 1);
}

}  // namespace

std::shared_ptr<UIColor> ZelvanoStyleKit::zVWhite() {
    static const auto color = paletteColor(1, 1, 1);
    return color;
}

std::shared_ptr<UIColor> ZelvanoStyleKit::zVRed() {
    static const auto color = paletteColor(0.678, 0, 0.067);
    return color;
}

std::shared_ptr<UIColor> ZelvanoStyleKit::zVGreen() {
    static const auto color = paletteColor(0.427, 0.655, 0.075);
    return color;
}

std::shared_ptr<UIColor> ZelvanoStyleKit::zVBlue() {
    static const auto color = paletteColor(0.09, 0.678, 0.859);
    return color;
}

std::shared_ptr<UIColor> ZelvanoStyleKit::zVYellow() {
    static const auto color = paletteColor(0.867, 0.612, 0.082);
    return color;
}

std::shared_ptr<UIColor> ZelvanoStyleKit::zVButtonTextColor() {
    static const auto color = paletteColor(0.404, 0.404, 0.404);
    return color;
}

// A new colour on each call, with the green's components.
std::shared_ptr<UIColor> ZelvanoStyleKit::defaultApproachColor() {
    return UIColor::colorWithRed(0.427, 0.655, 0.075, 1);
}

CGRect apply(ZelvanoStyleKit::ResizingBehavior behavior, CGRect rect, CGRect target) {
    if (rect == target || target == CGRect::zero()) {
        return rect;
    }
    CGFloat ratioX = std::fabs(target.width() / rect.width());
    CGFloat ratioY = std::fabs(target.height() / rect.height());
    CGFloat scaleX, scaleY;
    switch (rawValue(behavior)) {
        case 1:
            scaleX = scaleY = std::max(ratioX, ratioY);
            break;
        case 2:
            scaleX = ratioX;
            scaleY = ratioY;
            break;
        case 3:
            scaleX = scaleY = 1;
            break;
        default:
            scaleX = scaleY = std::min(ratioX, ratioY);
            break;
    }
    CGRect standard = rect.standardized();
    CGFloat width = standard.size.width * scaleX;
    CGFloat height = standard.size.height * scaleY;
    return {target.minX() + (target.width() - width) / 2,
            target.minY() + (target.height() - height) / 2, width, height};
}

std::int64_t rawValue(ZelvanoStyleKit::ResizingBehavior behavior) {
    return static_cast<std::int64_t>(behavior);
}

std::optional<ZelvanoStyleKit::ResizingBehavior> resizingBehaviorFromRawValue(std::int64_t value) {
    if (static_cast<std::uint64_t>(value) > 3) {
        return std::nullopt;
    }
    return static_cast<ZelvanoStyleKit::ResizingBehavior>(value);
}
