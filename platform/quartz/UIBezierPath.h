#pragma once

#include <memory>
#include <vector>

#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"

// An outline of subpaths made of straight lines and cubic curves, with the width it is stroked
// at and the rule it is filled by (non-zero winding unless told otherwise).
class UIBezierPath {
public:
    enum class ElementType { moveToPoint, addLineToPoint, addCurveToPoint, closeSubpath };
    struct Element {
        ElementType type;
        // The end point, then for curves the two control points.
        CGPoint points[3];
    };

    static std::shared_ptr<UIBezierPath> bezierPath();
    // Clockwise from the top-left corner.
    static std::shared_ptr<UIBezierPath> bezierPathWithRect(CGRect rect);
    // The radius is limited to half the shorter side.
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(CGRect rect,
                                                                   CGFloat cornerRadius);
    static std::shared_ptr<UIBezierPath> bezierPathWithOvalInRect(CGRect rect);

    void moveToPoint(CGPoint point);
    // A line or curve with no current point starts its own subpath at its start.
    void addLineToPoint(CGPoint point);
    void addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2);
    void closePath();
    void appendPath(const UIBezierPath& other);
    void applyTransform(const CGAffineTransform& transform);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The box of every point of the path, control points included.
    CGRect bounds() const;
    // Inside by the path's fill rule; every subpath counts as closed.
    bool containsPoint(CGPoint point) const;

    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width) { lineWidth_ = width; }
    bool usesEvenOddFillRule() const { return usesEvenOddFillRule_; }
    void setUsesEvenOddFillRule(bool evenOdd) { usesEvenOddFillRule_ = evenOdd; }

    // Paint or clip in the current graphics context with its fill or stroke colour; nothing
    // happens when there is none.
    void fill() const;
    void stroke() const;
    void addClip() const;

private:
    void ensureStarted(CGPoint start);

    std::vector<Element> elements_;
    CGPoint subpathStart_;
    CGPoint currentPoint_;
    bool hasCurrentPoint_ = false;
    CGFloat lineWidth_ = 1;
    bool usesEvenOddFillRule_ = false;
};
