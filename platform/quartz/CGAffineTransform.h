#pragma once

#include "platform/quartz/CGGeometry.h"

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform translation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }
    static CGAffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }

    // This transform followed by the other one.
    CGAffineTransform concatenating(const CGAffineTransform& other) const;
    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const;
    CGAffineTransform scaledBy(CGFloat sx, CGFloat sy) const;
    // The identity stands in for a transform that cannot be inverted.
    CGAffineTransform inverted() const;
    bool isIdentity() const { return *this == CGAffineTransform{}; }

    CGPoint apply(CGPoint point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }

    bool operator==(const CGAffineTransform&) const = default;
};
