#pragma once

#include <memory>
#include <vector>

#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/UIColor.h"

// Colours at locations from 0 to 1 along a gradient's axis.
class CGGradient {
public:
    struct Stop {
        UIColor color;
        CGFloat location;
    };

    // Null unless there is one location per colour, at least two of them.
    static std::shared_ptr<CGGradient> create(const std::vector<std::shared_ptr<UIColor>>& colors,
                                              const std::vector<CGFloat>& locations);

    explicit CGGradient(std::vector<Stop> stops) : stops_(std::move(stops)) {}

    const std::vector<Stop>& stops() const { return stops_; }

private:
    std::vector<Stop> stops_;
};
