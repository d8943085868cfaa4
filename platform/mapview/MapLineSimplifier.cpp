#include "platform/mapview/MapLineSimplifier.h"

#include <cmath>

namespace {

enum Outside : unsigned { left = 1, right = 2, above = 4, below = 8 };

unsigned outcode(CGPoint point, CGRect clip) {
    unsigned code = 0;
    if (point.x < clip.minX()) code |= left;
    if (point.x > clip.maxX()) code |= right;
    if (point.y < clip.minY()) code |= above;
    if (point.y > clip.maxY()) code |= below;
    return code;
}

// How far a point may stand off the line between its kept neighbour and the next point and
// still be dropped, as a share of the tolerance: a real turn stands off further.
constexpr double kTurnShare = 0.25;

double offLine(CGPoint point, CGPoint from, CGPoint to) {
    double dx = to.x - from.x;
    double dy = to.y - from.y;
    double length = std::hypot(dx, dy);
    if (length == 0) {
        return std::hypot(point.x - from.x, point.y - from.y);
    }
    return std::abs((point.x - from.x) * dy - (point.y - from.y) * dx) / length;
}

}  // namespace

std::vector<std::vector<CGPoint>> MapLineSimplifier::visibleParts(
    const std::vector<CGPoint>& points, const CGAffineTransform& toView, CGRect clip,
    double tolerance) {
    std::vector<std::vector<CGPoint>> parts;
    if (points.size() < 2) {
        return parts;
    }
    double toleranceSquared = tolerance * tolerance;
    CGPoint previous = toView.apply(points[0]);
    unsigned previousCode = outcode(previous, clip);
    std::vector<CGPoint>* part = nullptr;
    for (std::size_t i = 1; i < points.size(); ++i) {
        CGPoint point = toView.apply(points[i]);
        unsigned code = outcode(point, clip);
        // A segment wholly to one side of the clip is not drawn and ends the stretch.
        if ((code & previousCode) != 0) {
            if (part && part->back() != previous) {
                part->push_back(previous);
            }
            part = nullptr;
        } else if (!part) {
            part = &parts.emplace_back();
            part->push_back(previous);
        } else {
            CGPoint kept = part->back();
            double dx = previous.x - kept.x;
            double dy = previous.y - kept.y;
            if (dx * dx + dy * dy >= toleranceSquared ||
                offLine(previous, kept, point) >= kTurnShare * tolerance) {
                part->push_back(previous);
            }
        }
        previous = point;
        previousCode = code;
    }
    if (part && part->back() != previous) {
        part->push_back(previous);
    }
    return parts;
}
