#include "platform/quartz/CGGradient.h"

std::shared_ptr<CGGradient> CGGradient::create(const std::vector<std::shared_ptr<UIColor>>& colors,
                                               const std::vector<CGFloat>& locations) {
    if (colors.size() < 2 || colors.size() != locations.size()) {
        return nullptr;
    }
    std::vector<Stop> stops;
    for (size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i]) {
            return nullptr;
        }
        stops.push_back({*colors[i], locations[i]});
    }
    return std::make_shared<CGGradient>(std::move(stops));
}
