#include "platform/mapview/MapViewLayer.h"

bool MapViewLayer::needsDisplayForKey(const std::string& key) const {
    return key == centerLatitudeKey || key == centerLongitudeKey || key == zoomLevelKey ||
           key == directionKey || CALayer::needsDisplayForKey(key);
}

std::shared_ptr<CALayer> MapViewLayer::copyForPresentation() const {
    return std::make_shared<MapViewLayer>(*this);
}
