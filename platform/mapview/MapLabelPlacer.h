#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"

// Keeps a frame's labels apart: a label is placed only where its box overlaps no placed
// label's box, and not within the repeat distance of a placed label of the same text.
class MapLabelPlacer {
public:
    explicit MapLabelPlacer(double repeatDistance = 250);

    // Places the label when it fits; the box is in view points.
    bool place(const std::string& text, CGRect box);

private:
    double repeatDistance_;
    std::vector<CGRect> boxes_;
    std::map<std::string, std::vector<CGPoint>> centres_;
};
