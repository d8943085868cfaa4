#pragma once

#include <string_view>
#include <utility>

#include "core/ZVRawValue.h"

// The data provider of a search result.
enum class ZVOrigin {
    OSM,
    ArcGIS,
    Zelvano,
    Yelp,
    Foursquare,
    MapBox,
    unknown,
};

template <>
struct ZVRawValues<ZVOrigin> {
    static constexpr std::pair<ZVOrigin, std::string_view> table[] = {
        {ZVOrigin::OSM, "OSM"},
        {ZVOrigin::ArcGIS, "ArcGIS"},
        {ZVOrigin::Zelvano, "Zelvano"},
        {ZVOrigin::Yelp, "Yelp"},
        {ZVOrigin::Foursquare, "Foursquare"},
        {ZVOrigin::MapBox, "MapBox"},
        {ZVOrigin::unknown, ""},
    };
};
