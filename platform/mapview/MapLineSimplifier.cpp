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
        } else {
            if (!part) {
                part = &parts.emplace_back();
                part->push_back(previous);
            }
            double dx = point.x - part->back().x;
            double dy = point.y - part->back().y;
            bool last = i + 1 == points.size();
            if (dx * dx + dy * dy >= toleranceSquared || last) {
                part->push_back(point);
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
