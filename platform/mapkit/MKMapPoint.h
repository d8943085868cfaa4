#pragma once

#include "platform/corelocation/CLLocationCoordinate2D.h"

// A point of the flat map plane: the spherical Mercator projection of the world onto a square of
// MKMapSizeWorld map points, x growing eastward from longitude -180, y growing southward from the
// square's northern edge.
struct MKMapPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const MKMapPoint&, const MKMapPoint&) = default;
};

struct MKMapSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const MKMapSize&, const MKMapSize&) = default;
};

// 2^28 map points each way.
inline constexpr MKMapSize MKMapSizeWorld{268435456.0, 268435456.0};

// The square world ends at the latitude whose Mercator y equals its half width (about 85.05°);
// coordinates farther north or south project onto its edges.
inline constexpr double MKMapMaximumLatitude = 85.05112877980659;

MKMapPoint MKMapPointForCoordinate(CLLocationCoordinate2D coordinate);
CLLocationCoordinate2D MKCoordinateForMapPoint(MKMapPoint point);
// Distance on the earth in metres, the same as between locations at the two points' coordinates.
CLLocationDistance MKMetersBetweenMapPoints(MKMapPoint a, MKMapPoint b);
