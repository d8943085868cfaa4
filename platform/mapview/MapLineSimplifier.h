#pragma once

#include <vector>

#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"

// A line made cheap and safe to draw: only the stretches that cross the clip are kept, and of
// those a point closer than `tolerance` to the last one kept is left out unless it is a turn,
// so a route of many close points costs about what the screen can show, and no point far
// outside the view reaches Cairo's fixed-point coordinates. Every stretch keeps its first and
// last point and its turns.
class MapLineSimplifier {
public:
    static constexpr std::size_t chunkSize = 64;

    static std::vector<std::vector<CGPoint>> visibleParts(const std::vector<CGPoint>& points,
                                                          const CGAffineTransform& toView,
                                                          CGRect clip, double tolerance);
    // The same, skipping whole chunks of points whose bounds (from chunkBounds) miss the clip
    // without transforming them: a long route off screen costs next to nothing.
    static std::vector<std::vector<CGPoint>> visibleParts(const std::vector<CGPoint>& points,
                                                          const std::vector<CGRect>& chunks,
                                                          const CGAffineTransform& toView,
                                                          CGRect clip, double tolerance);
    // The bounds of points chunkSize * i ... chunkSize * (i + 1), each chunk sharing its last
    // point with the next one's first.
    static std::vector<CGRect> chunkBounds(const std::vector<CGPoint>& points);
};
