#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/CATransform3D.h"

class UIColor;
class UIImage;

// What a layer holds under a property key, and what its animations move between. Numbers,
// points, sizes, rectangles, transforms and colours interpolate; texts and images do not.
class CAValue {
public:
    CAValue() = default;
    template <class Number>
    requires std::is_arithmetic_v<Number> CAValue(Number number)
        : value_(static_cast<double>(number)) {}
    CAValue(CGPoint point) : value_(point) {}
    CAValue(CGSize size) : value_(size) {}
    CAValue(CGRect rect) : value_(rect) {}
    CAValue(const CATransform3D& transform) : value_(transform) {}
    CAValue(std::shared_ptr<UIColor> color);
    CAValue(std::shared_ptr<UIImage> image);
    CAValue(std::string text) : value_(std::move(text)) {}
    CAValue(const char* text) : value_(std::string(text)) {}

    // No value: a property never set, or a colour or image that is null.
    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    std::optional<double> number() const;
    std::optional<CGPoint> point() const;
    std::optional<CGRect> rect() const;
    std::optional<CATransform3D> transform() const;
    std::shared_ptr<UIColor> color() const;
    std::shared_ptr<UIImage> image() const;
    std::optional<std::string> string() const;

    // Colours compare by their components, images by identity.
    bool operator==(const CAValue& other) const;

    // The value `fraction` of the way from `from` to `to`; `to` itself for values that do not
    // interpolate, for differing kinds, and when `from` holds nothing.
    static CAValue interpolate(const CAValue& from, const CAValue& to, double fraction);

private:
    std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CATransform3D,
                 std::shared_ptr<UIColor>, std::shared_ptr<UIImage>, std::string>
        value_;
};
