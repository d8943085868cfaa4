#pragma once

#include "platform/quartz/CGAffineTransform.h"

// A layer's 4 x 4 transform in the platform's row-vector convention (translation in m41...m43).
// Layers are drawn flat: only the affine part takes effect on screen.
struct CATransform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    bool operator==(const CATransform3D&) const = default;
};

inline constexpr CATransform3D CATransform3DIdentity{};

inline constexpr CATransform3D CATransform3DMakeScale(double sx, double sy, double sz) {
    return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
}

inline bool CATransform3DIsIdentity(const CATransform3D& transform) {
    return transform == CATransform3DIdentity;
}

inline CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& transform) {
    return {transform.m11, transform.m12, transform.m21,
            transform.m22, transform.m41, transform.m42};
}
