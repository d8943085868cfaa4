#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CALayer.h"

// A map view's layer: it holds the camera as animatable properties, so that a camera move can
// animate and every frame of it redraws the map.
class MapViewLayer : public CALayer {
public:
    inline static const std::string centerLatitudeKey = "mapCenterLatitude";
    inline static const std::string centerLongitudeKey = "mapCenterLongitude";
    inline static const std::string zoomLevelKey = "mapZoomLevel";
    inline static const std::string directionKey = "mapDirection";

    MapViewLayer() = default;
    MapViewLayer(const MapViewLayer& layer) = default;

    bool needsDisplayForKey(const std::string& key) const override;
    std::shared_ptr<CALayer> copyForPresentation() const override;
};
