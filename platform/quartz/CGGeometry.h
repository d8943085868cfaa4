#pragma once

#include <cmath>

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    bool operator==(const CGSize&) const = default;
};

// A rectangle whose width and height may be negative; the accessors read it standardised, as the
// platform does.
struct CGRect {
    CGPoint origin;
    CGSize size;

    CGRect() = default;
    CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
        : origin{x, y}, size{width, height} {}
    CGRect(CGPoint origin, CGSize size) : origin(origin), size(size) {}

    static CGRect zero() { return {}; }

    CGFloat minX() const { return std::fmin(origin.x, origin.x + size.width); }
    CGFloat maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat minY() const { return std::fmin(origin.y, origin.y + size.height); }
    CGFloat maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return std::fabs(size.width); }
    CGFloat height() const { return std::fabs(size.height); }

    CGRect standardized() const { return {minX(), minY(), width(), height()}; }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const;
    // Half-open on the max edges, like the platform.
    bool contains(CGPoint point) const;
    // The common part, or an empty rect at the origin when the two do not meet.
    CGRect intersection(const CGRect& other) const;

    // Equal when the standardised rectangles are.
    bool operator==(const CGRect& other) const;
};
