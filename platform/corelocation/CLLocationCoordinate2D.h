#pragma once

#include <cmath>

using CLLocationDegrees = double;
using CLLocationDistance = double;
using CLLocationAccuracy = double;
using CLLocationDirection = double;
using CLLocationSpeed = double;

// A position on the earth in degrees (WGS 84).
struct CLLocationCoordinate2D {
    CLLocationDegrees latitude = 0;
    CLLocationDegrees longitude = 0;

    friend bool operator==(const CLLocationCoordinate2D&, const CLLocationCoordinate2D&) = default;
};

inline CLLocationCoordinate2D CLLocationCoordinate2DMake(CLLocationDegrees latitude,
                                                         CLLocationDegrees longitude) {
    return CLLocationCoordinate2D{latitude, longitude};
}

// Valid: latitude within [-90, 90] and longitude within [-180, 180]; NaN is never valid.
inline bool CLLocationCoordinate2DIsValid(CLLocationCoordinate2D coordinate) {
    return std::fabs(coordinate.latitude) <= 90.0 && std::fabs(coordinate.longitude) <= 180.0;
}

// The coordinate the platform uses for "no position".
inline constexpr CLLocationCoordinate2D kCLLocationCoordinate2DInvalid{-180.0, -180.0};
