#include "platform/uikit/CAValue.h"

#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"

namespace {

double mix(double from, double to, double fraction) {
    return from + (to - from) * fraction;
}

CGPoint mix(CGPoint from, CGPoint to, double fraction) {
    return {mix(from.x, to.x, fraction), mix(from.y, to.y, fraction)};
}

CGSize mix(CGSize from, CGSize to, double fraction) {
    return {mix(from.width, to.width, fraction), mix(from.height, to.height, fraction)};
}

CGRect mix(const CGRect& from, const CGRect& to, double fraction) {
    return {mix(from.origin, to.origin, fraction), mix(from.size, to.size, fraction)};
}

CATransform3D mix(const CATransform3D& from, const CATransform3D& to, double fraction) {
    const double* a = &from.m11;
    const double* b = &to.m11;
    CATransform3D result;
    double* out = &result.m11;
    for (int i = 0; i < 16; ++i) {
        out[i] = mix(a[i], b[i], fraction);
    }
    return result;
}

std::shared_ptr<UIColor> mix(const std::shared_ptr<UIColor>& from,
                             const std::shared_ptr<UIColor>& to, double fraction) {
    return UIColor::colorWithRed(
        mix(from->red(), to->red(), fraction), mix(from->green(), to->green(), fraction),
        mix(from->blue(), to->blue(), fraction), mix(from->alpha(), to->alpha(), fraction));
}

}  // namespace

CAValue::CAValue(std::shared_ptr<UIColor> color) {
    if (color) {
        value_ = std::move(color);
    }
}

CAValue::CAValue(std::shared_ptr<UIImage> image) {
    if (image) {
        value_ = std::move(image);
    }
}

std::optional<double> CAValue::number() const {
    const double* number = std::get_if<double>(&value_);
    return number ? std::optional<double>(*number) : std::nullopt;
}

std::optional<CGPoint> CAValue::point() const {
    const CGPoint* point = std::get_if<CGPoint>(&value_);
    return point ? std::optional<CGPoint>(*point) : std::nullopt;
}

std::optional<CGRect> CAValue::rect() const {
    const CGRect* rect = std::get_if<CGRect>(&value_);
    return rect ? std::optional<CGRect>(*rect) : std::nullopt;
}

std::optional<CATransform3D> CAValue::transform() const {
    const CATransform3D* transform = std::get_if<CATransform3D>(&value_);
    return transform ? std::optional<CATransform3D>(*transform) : std::nullopt;
}

std::shared_ptr<UIColor> CAValue::color() const {
    const auto* color = std::get_if<std::shared_ptr<UIColor>>(&value_);
    return color ? *color : nullptr;
}

std::shared_ptr<UIImage> CAValue::image() const {
    const auto* image = std::get_if<std::shared_ptr<UIImage>>(&value_);
    return image ? *image : nullptr;
}

std::optional<std::string> CAValue::string() const {
    const std::string* text = std::get_if<std::string>(&value_);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

bool CAValue::operator==(const CAValue& other) const {
    auto mine = color();
    auto theirs = other.color();
    if (mine && theirs) {
        return *mine == *theirs;
    }
    return value_ == other.value_;
}

CAValue CAValue::interpolate(const CAValue& from, const CAValue& to, double fraction) {
    if (from.value_.index() != to.value_.index()) {
        return to;
    }
    return std::visit(
        [&](const auto& start) -> CAValue {
            using Kind = std::decay_t<decltype(start)>;
            if constexpr (std::is_same_v<Kind, std::monostate> ||
                          std::is_same_v<Kind, std::string> ||
                          std::is_same_v<Kind, std::shared_ptr<UIImage>>) {
                return to;
            } else {
                return CAValue(mix(start, std::get<Kind>(to.value_), fraction));
            }
        },
        from.value_);
}
