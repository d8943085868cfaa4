#include "platform/mapview/MapLabelPlacer.h"

#include <algorithm>
#include <cmath>

namespace {

bool overlaps(CGRect a, CGRect b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

}  // namespace

MapLabelPlacer::MapLabelPlacer(double repeatDistance) : repeatDistance_(repeatDistance) {}

bool MapLabelPlacer::place(const std::string& text, CGRect box) {
    if (std::any_of(boxes_.begin(), boxes_.end(),
                    [&](CGRect placed) { return overlaps(box, placed); })) {
        return false;
    }
    CGPoint centre{box.midX(), box.midY()};
    auto& same = centres_[text];
    bool tooClose = std::any_of(same.begin(), same.end(), [&](CGPoint other) {
        return std::hypot(other.x - centre.x, other.y - centre.y) < repeatDistance_;
    });
    if (tooClose) {
        return false;
    }
    boxes_.push_back(box);
    same.push_back(centre);
    return true;
}
