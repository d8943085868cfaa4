#pragma once

#include "platform/quartz/CGGeometry.h"

// The device's display: its size in points, a setting (375 x 667 unless set), and its pixels a
// point, which the graphics functions share (UIGraphicsMainScreenScale).
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGRect bounds() const { return bounds_; }
    // A size without area is ignored.
    void setBounds(CGRect bounds);
    CGFloat scale() const;
    // Values that are not positive are ignored.
    void setScale(CGFloat scale);

private:
    UIScreen() = default;

    CGRect bounds_{0, 0, 375, 667};
};
