#pragma once

#include <string>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// The rectangle a search is limited to; the corners are taken as given.
class ZVSearchExtent {
public:
    ZVSearchExtent(CLLocationCoordinate2D southwestCoordinate,
                   CLLocationCoordinate2D northeastCoordinate)
        : southwestCoordinate_(southwestCoordinate), northeastCoordinate_(northeastCoordinate) {}

    CLLocationCoordinate2D southwestCoordinate() const { return southwestCoordinate_; }
    CLLocationCoordinate2D northeastCoordinate() const { return northeastCoordinate_; }

    // "swLon,swLat,neLon,neLat".
    std::string string() const;

private:
    CLLocationCoordinate2D southwestCoordinate_;
    CLLocationCoordinate2D northeastCoordinate_;
};
