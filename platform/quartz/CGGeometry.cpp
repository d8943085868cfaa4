#include "platform/quartz/CGGeometry.h"

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const {
    CGRect base = standardized();
    return {base.origin.x + dx, base.origin.y + dy, base.size.width - 2 * dx,
            base.size.height - 2 * dy};
}

CGRect CGRect::offsetBy(CGFloat dx, CGFloat dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

bool CGRect::contains(CGPoint point) const {
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

CGRect CGRect::intersection(const CGRect& other) const {
    CGFloat left = std::fmax(minX(), other.minX());
    CGFloat right = std::fmin(maxX(), other.maxX());
    CGFloat top = std::fmax(minY(), other.minY());
    CGFloat bottom = std::fmin(maxY(), other.maxY());
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

bool CGRect::operator==(const CGRect& other) const {
    CGRect a = standardized();
    CGRect b = other.standardized();
    return a.origin == b.origin && a.size == b.size;
}
