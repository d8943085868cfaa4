#pragma once

#include <memory>
#include <string_view>

#include "platform/quartz/CGGeometry.h"

// A colour in the device's red-green-blue space with alpha. Components are kept as given (the
// platform's extended range); drawing clamps them to 0...1.
class UIColor {
public:
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

    static std::shared_ptr<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue,
                                                 CGFloat alpha);
    // From "rrggbb" or "rrggbbaa" hexadecimal digits (either letter case); null for anything else.
    static std::shared_ptr<UIColor> colorWithHexDigits(std::string_view digits);
    // The platform's hue-saturation-brightness model (hue in 0...1 of a full turn); hue,
    // saturation and brightness are clamped to 0...1 as the platform does.
    static std::shared_ptr<UIColor> colorWithHue(CGFloat hue, CGFloat saturation,
                                                 CGFloat brightness, CGFloat alpha);
    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> clearColor();

    // Each component that is asked for is written; true when the colour could give them.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    bool getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const;

    CGFloat red() const { return red_; }
    CGFloat green() const { return green_; }
    CGFloat blue() const { return blue_; }
    CGFloat alpha() const { return alpha_; }

    std::shared_ptr<UIColor> colorWithAlphaComponent(CGFloat alpha) const;

    // Make this the fill, the stroke, or both colours of the current graphics context.
    void setFill() const;
    void setStroke() const;
    void set() const;

    bool operator==(const UIColor&) const = default;

private:
    CGFloat red_;
    CGFloat green_;
    CGFloat blue_;
    CGFloat alpha_;
};
