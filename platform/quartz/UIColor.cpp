#include "platform/quartz/UIColor.h"

#include <algorithm>
#include <charconv>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIGraphics.h"

namespace {

CGFloat clampUnit(CGFloat value) {
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

UIColor::UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

std::shared_ptr<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue,
                                               CGFloat alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}

std::shared_ptr<UIColor> UIColor::colorWithHexDigits(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8) {
        return nullptr;
    }
    CGFloat components[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        int byte = 0;
        auto [end, error] =
            std::from_chars(digits.data() + 2 * i, digits.data() + 2 * i + 2, byte, 16);
        if (error != std::errc() || end != digits.data() + 2 * i + 2 || byte < 0) {
            return nullptr;
        }
        components[i] = byte / 255.0;
    }
    return colorWithRed(components[0], components[1], components[2], components[3]);
}

std::shared_ptr<UIColor> UIColor::colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness,
                                               CGFloat alpha) {
    CGFloat h = clampUnit(hue);
    CGFloat s = clampUnit(saturation);
    CGFloat v = clampUnit(brightness);
    CGFloat sector = h * 6;
    if (sector >= 6) {
        sector = 0;
    }
    int index = static_cast<int>(sector);
    CGFloat fraction = sector - index;
    CGFloat p = v * (1 - s);
    CGFloat q = v * (1 - s * fraction);
    CGFloat t = v * (1 - s * (1 - fraction));
    switch (index) {
        case 0:
            return colorWithRed(v, t, p, alpha);
        case 1:
            return colorWithRed(q, v, p, alpha);
        case 2:
            return colorWithRed(p, v, t, alpha);
        case 3:
            return colorWithRed(p, q, v, alpha);
        case 4:
            return colorWithRed(t, p, v, alpha);
        default:
            return colorWithRed(v, p, q, alpha);
    }
}

std::shared_ptr<UIColor> UIColor::whiteColor() {
    return colorWithRed(1, 1, 1, 1);
}

std::shared_ptr<UIColor> UIColor::blackColor() {
    return colorWithRed(0, 0, 0, 1);
}

std::shared_ptr<UIColor> UIColor::clearColor() {
    return colorWithRed(0, 0, 0, 0);
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const {
    if (red) {
        *red = red_;
    }
    if (green) {
        *green = green_;
    }
    if (blue) {
        *blue = blue_;
    }
    if (alpha) {
        *alpha = alpha_;
    }
    return true;
}

bool UIColor::getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const {
    CGFloat r = clampUnit(red_);
    CGFloat g = clampUnit(green_);
    CGFloat b = clampUnit(blue_);
    CGFloat maximum = std::max({r, g, b});
    CGFloat minimum = std::min({r, g, b});
    CGFloat chroma = maximum - minimum;
    CGFloat h = 0;
    if (chroma > 0) {
        if (maximum == r) {
            h = (g - b) / chroma;
        } else if (maximum == g) {
            h = 2 + (b - r) / chroma;
        } else {
            h = 4 + (r - g) / chroma;
        }
        h /= 6;
        if (h < 0) {
            h += 1;
        }
    }
    if (hue) {
        *hue = h;
    }
    if (saturation) {
        *saturation = maximum > 0 ? chroma / maximum : 0;
    }
    if (brightness) {
        *brightness = maximum;
    }
    if (alpha) {
        *alpha = alpha_;
    }
    return true;
}

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const {
    return colorWithRed(red_, green_, blue_, alpha);
}

void UIColor::setFill() const {
    if (auto context = UIGraphicsGetCurrentContext()) {
        context->setFillColor(*this);
    }
}

void UIColor::setStroke() const {
    if (auto context = UIGraphicsGetCurrentContext()) {
        context->setStrokeColor(*this);
    }
}

void UIColor::set() const {
    setFill();
    setStroke();
}
