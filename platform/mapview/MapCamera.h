#pragma once

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"

// How a map view looks at the spherical Mercator plane: the coordinate shown at a point of the
// view, the zoom level (the world is 512 · 2^zoom points wide) and the direction (degrees
// clockwise from north) that points up.
struct MapCamera {
    CLLocationCoordinate2D anchorCoordinate;
    CGPoint anchorPoint;
    double zoomLevel = 0;
    double direction = 0;

    static constexpr double tileSize = 512;
    // Latitudes beyond this are shown at the edge of the square world.
    static constexpr double maximumLatitude = 85.05112877980659;

    // The unit square of the projection: x eastward from longitude -180, y southward from the
    // northern edge.
    static CGPoint unitPoint(CLLocationCoordinate2D coordinate);

    double worldSize() const;
    CGPoint pointForCoordinate(CLLocationCoordinate2D coordinate) const;
    CLLocationCoordinate2D coordinateForPoint(CGPoint point) const;
    // From world units to view points, and back.
    CGAffineTransform unitToView() const;
    CGPoint unitForPoint(CGPoint point) const;
};
