#include "platform/quartz/UIBezierPath.h"

#include <algorithm>
#include <limits>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIGraphics.h"

namespace {

// The share of a radius at which a cubic's control points give a quarter circle.
constexpr CGFloat kQuarterCircle = 0.5522847498;
// Straight segments per cubic when testing containment.
constexpr int kCurveSteps = 24;

CGPoint cubicPoint(CGPoint p0, CGPoint c1, CGPoint c2, CGPoint p3, CGFloat t) {
    CGFloat u = 1 - t;
    CGFloat a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// Adds one edge's part of the winding number around the point and counts crossings of the ray
// to its right.
struct RayCount {
    CGPoint point;
    int winding = 0;
    int crossings = 0;

    void addEdge(CGPoint from, CGPoint to) {
        CGFloat side = (to.x - from.x) * (point.y - from.y) - (point.x - from.x) * (to.y - from.y);
        if (from.y <= point.y) {
            if (to.y > point.y && side > 0) {
                ++winding;
                ++crossings;
            }
        } else if (to.y <= point.y && side < 0) {
            --winding;
            ++crossings;
        }
    }
};

}  // namespace

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPath() {
    return std::make_shared<UIBezierPath>();
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRect(CGRect rect) {
    auto path = bezierPath();
    CGRect r = rect.standardized();
    path->moveToPoint({r.minX(), r.minY()});
    path->addLineToPoint({r.maxX(), r.minY()});
    path->addLineToPoint({r.maxX(), r.maxY()});
    path->addLineToPoint({r.minX(), r.maxY()});
    path->closePath();
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(CGRect rect,
                                                                      CGFloat cornerRadius) {
    CGRect r = rect.standardized();
    CGFloat radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius == 0) {
        return bezierPathWithRect(r);
    }
    CGFloat k = radius * kQuarterCircle;
    auto path = bezierPath();
    CGFloat left = r.minX(), right = r.maxX(), top = r.minY(), bottom = r.maxY();
    path->moveToPoint({left + radius, top});
    path->addLineToPoint({right - radius, top});
    path->addCurveToPoint({right, top + radius}, {right - radius + k, top},
                          {right, top + radius - k});
    path->addLineToPoint({right, bottom - radius});
    path->addCurveToPoint({right - radius, bottom}, {right, bottom - radius + k},
                          {right - radius + k, bottom});
    path->addLineToPoint({left + radius, bottom});
    path->addCurveToPoint({left, bottom - radius}, {left + radius - k, bottom},
                          {left, bottom - radius + k});
    path->addLineToPoint({left, top + radius});
    path->addCurveToPoint({left + radius, top}, {left, top + radius - k}, {left + radius - k, top});
    path->closePath();
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(CGRect rect) {
    CGRect r = rect.standardized();
    CGFloat rx = r.width() / 2, ry = r.height() / 2;
    CGFloat cx = r.midX(), cy = r.midY();
    CGFloat kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
    auto path = bezierPath();
    path->moveToPoint({cx + rx, cy});
    path->addCurveToPoint({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    path->addCurveToPoint({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    path->addCurveToPoint({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    path->addCurveToPoint({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    path->closePath();
    return path;
}

void UIBezierPath::ensureStarted(CGPoint start) {
    if (!hasCurrentPoint_) {
        moveToPoint(start);
    }
}

void UIBezierPath::moveToPoint(CGPoint point) {
    elements_.push_back({ElementType::moveToPoint, {point, {}, {}}});
    subpathStart_ = point;
    currentPoint_ = point;
    hasCurrentPoint_ = true;
}

void UIBezierPath::addLineToPoint(CGPoint point) {
    ensureStarted(point);
    elements_.push_back({ElementType::addLineToPoint, {point, {}, {}}});
    currentPoint_ = point;
}

void UIBezierPath::addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2) {
    ensureStarted(endPoint);
    elements_.push_back({ElementType::addCurveToPoint, {endPoint, controlPoint1, controlPoint2}});
    currentPoint_ = endPoint;
}

void UIBezierPath::closePath() {
    if (!hasCurrentPoint_) {
        return;
    }
    elements_.push_back({ElementType::closeSubpath, {subpathStart_, {}, {}}});
    currentPoint_ = subpathStart_;
}

void UIBezierPath::appendPath(const UIBezierPath& other) {
    for (const Element& element : other.elements_) {
        switch (element.type) {
            case ElementType::moveToPoint:
                moveToPoint(element.points[0]);
                break;
            case ElementType::addLineToPoint:
                addLineToPoint(element.points[0]);
                break;
            case ElementType::addCurveToPoint:
                addCurveToPoint(element.points[0], element.points[1], element.points[2]);
                break;
            case ElementType::closeSubpath:
                closePath();
                break;
        }
    }
}

void UIBezierPath::applyTransform(const CGAffineTransform& transform) {
    for (Element& element : elements_) {
        for (CGPoint& point : element.points) {
            point = transform.apply(point);
        }
    }
    subpathStart_ = transform.apply(subpathStart_);
    currentPoint_ = transform.apply(currentPoint_);
}

CGRect UIBezierPath::bounds() const {
    if (elements_.empty()) {
        return {};
    }
    CGFloat minX = std::numeric_limits<CGFloat>::infinity(), minY = minX;
    CGFloat maxX = -minX, maxY = -minX;
    for (const Element& element : elements_) {
        int count = element.type == ElementType::addCurveToPoint ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            minX = std::min(minX, element.points[i].x);
            maxX = std::max(maxX, element.points[i].x);
            minY = std::min(minY, element.points[i].y);
            maxY = std::max(maxY, element.points[i].y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool UIBezierPath::containsPoint(CGPoint point) const {
    RayCount count{point};
    CGPoint start{}, current{};
    bool open = false;
    auto closeSubpath = [&] {
        if (open) {
            count.addEdge(current, start);
        }
        open = false;
    };
    for (const Element& element : elements_) {
        switch (element.type) {
            case ElementType::moveToPoint:
                closeSubpath();
                start = current = element.points[0];
                open = true;
                break;
            case ElementType::addLineToPoint:
                count.addEdge(current, element.points[0]);
                current = element.points[0];
                break;
            case ElementType::addCurveToPoint: {
                CGPoint curveStart = current;
                for (int step = 1; step <= kCurveSteps; ++step) {
                    CGPoint next =
                        cubicPoint(curveStart, element.points[1], element.points[2],
                                   element.points[0], static_cast<CGFloat>(step) / kCurveSteps);
                    count.addEdge(current, next);
                    current = next;
                }
                break;
            }
            case ElementType::closeSubpath:
                closeSubpath();
                current = start;
                break;
        }
    }
    closeSubpath();
    return usesEvenOddFillRule_ ? (count.crossings % 2) == 1 : count.winding != 0;
}

void UIBezierPath::fill() const {
    if (auto context = UIGraphicsGetCurrentContext()) {
        context->fillPath(*this);
    }
}

void UIBezierPath::stroke() const {
    if (auto context = UIGraphicsGetCurrentContext()) {
        context->strokePath(*this);
    }
}

void UIBezierPath::addClip() const {
    if (auto context = UIGraphicsGetCurrentContext()) {
        context->clipToPath(*this);
    }
}
