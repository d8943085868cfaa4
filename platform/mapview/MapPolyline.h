#pragma once

#include <memory>
#include <vector>

#include "platform/mapview/MapAnnotation.h"
#include "platform/quartz/CGGeometry.h"

// A line through coordinates, in order; a map view strokes it.
class MapPolyline : public MapAnnotation {
public:
    static std::shared_ptr<MapPolyline> polylineWithCoordinates(
        std::vector<CLLocationCoordinate2D> coordinates);

    explicit MapPolyline(std::vector<CLLocationCoordinate2D> coordinates);

    const std::vector<CLLocationCoordinate2D>& coordinates() const { return coordinates_; }
    // The coordinates projected once into world units, for drawing.
    const std::vector<CGPoint>& unitPoints() const { return unitPoints_; }
    // The bounds of the unit points in chunks, to skip what lies off screen.
    const std::vector<CGRect>& unitChunkBounds() const { return unitChunkBounds_; }
    std::size_t pointCount() const { return coordinates_.size(); }
    // The middle of the line's bounding box; kCLLocationCoordinate2DInvalid without points.
    CLLocationCoordinate2D coordinate() const override;

private:
    std::vector<CLLocationCoordinate2D> coordinates_;
    std::vector<CGPoint> unitPoints_;
    std::vector<CGRect> unitChunkBounds_;
};
