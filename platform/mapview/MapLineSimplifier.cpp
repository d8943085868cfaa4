#include "platform/mapview/MapLineSimplifier.h"

#include <algorithm>
#include <cmath>

namespace {

enum Outside : unsigned { left = 1, right = 2, above = 4, below = 8 };

unsigned outcode(CGPoint point, CGRect clip) {
    unsigned code = 0;
    if (point.x < clip.minX())
        code |= left;
    if (point.x > clip.maxX())
        code |= right;
    if (point.y < clip.minY())
        code |= above;
    if (point.y > clip.maxY())
        code |= below;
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

// The clip's bounds in the points' own space.
CGRect sourceBounds(CGRect clip, const CGAffineTransform& toView) {
    CGAffineTransform back = toView.inverted();
    CGPoint corners[4] = {
        back.apply({clip.minX(), clip.minY()}), back.apply({clip.maxX(), clip.minY()}),
        back.apply({clip.maxX(), clip.maxY()}), back.apply({clip.minX(), clip.maxY()})};
    auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return {minX, minY, maxX - minX, maxY - minY};
}

bool intersects(CGRect a, CGRect b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
           b.minY() <= a.maxY();
}

}  // namespace

std::vector<CGRect> MapLineSimplifier::chunkBounds(const std::vector<CGPoint>& points) {
    std::vector<CGRect> bounds;
    for (std::size_t first = 0; first + 1 < points.size(); first += chunkSize) {
        std::size_t last = std::min(first + chunkSize, points.size() - 1);
        double minX = points[first].x, maxX = minX, minY = points[first].y, maxY = minY;
        for (std::size_t i = first + 1; i <= last; ++i) {
            minX = std::min(minX, points[i].x);
            maxX = std::max(maxX, points[i].x);
            minY = std::min(minY, points[i].y);
            maxY = std::max(maxY, points[i].y);
        }
        bounds.push_back({minX, minY, maxX - minX, maxY - minY});
    }
    return bounds;
}

std::vector<std::vector<CGPoint>> MapLineSimplifier::visibleParts(
    const std::vector<CGPoint>& points, const CGAffineTransform& toView, CGRect clip,
    double tolerance) {
    return visibleParts(points, {}, toView, clip, tolerance);
}

std::vector<std::vector<CGPoint>> MapLineSimplifier::visibleParts(
    const std::vector<CGPoint>& points, const std::vector<CGRect>& chunks,
    const CGAffineTransform& toView, CGRect clip, double tolerance) {
    std::vector<std::vector<CGPoint>> parts;
    if (points.size() < 2) {
        return parts;
    }
    double toleranceSquared = tolerance * tolerance;
    CGPoint previous = toView.apply(points[0]);
    unsigned previousCode = outcode(previous, clip);
    std::vector<CGPoint>* part = nullptr;
    CGRect clipInSource = chunks.empty() ? CGRect{} : sourceBounds(clip, toView);
    for (std::size_t i = 1; i < points.size(); ++i) {
        std::size_t chunk = (i - 1) / chunkSize;
        if ((i - 1) % chunkSize == 0 && chunk < chunks.size() &&
            !intersects(chunks[chunk], clipInSource)) {
            if (part && part->back() != previous) {
                part->push_back(previous);
            }
            part = nullptr;
            i = std::min((chunk + 1) * chunkSize, points.size() - 1);
            previous = toView.apply(points[i]);
            previousCode = outcode(previous, clip);
            continue;
        }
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
