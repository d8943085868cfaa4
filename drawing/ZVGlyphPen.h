#pragma once

#include <memory>

#include "platform/quartz/CGGeometry.h"

class UIBezierPath;

// Builds an outline in design coordinates, optionally mirrored about a vertical line and
// shifted, so that a glyph and its mirror image share one outline.
class ZVGlyphPen {
public:
    ZVGlyphPen();
    // x becomes mirrorSum - x, then the shift is added.
    static ZVGlyphPen mirrored(CGFloat mirrorSum, CGFloat dx = 0, CGFloat dy = 0);
    static ZVGlyphPen shifted(CGFloat dx, CGFloat dy);

    void move(CGFloat x, CGFloat y);
    void line(CGFloat x, CGFloat y);
    // To (x, y) through the control points (c1x, c1y) and (c2x, c2y).
    void curve(CGFloat x, CGFloat y, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y);
    void close();
    // The outline so far; the pen starts a new one.
    std::shared_ptr<UIBezierPath> takePath();

private:
    CGPoint map(CGFloat x, CGFloat y) const;

    std::shared_ptr<UIBezierPath> path_;
    bool mirror_ = false;
    CGFloat mirrorSum_ = 0;
    CGFloat dx_ = 0;
    CGFloat dy_ = 0;
};
