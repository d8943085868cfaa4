#include "platform/mapview/MapPolyline.h"

#include <algorithm>

#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapLineSimplifier.h"

std::shared_ptr<MapPolyline> MapPolyline::polylineWithCoordinates(
    std::vector<CLLocationCoordinate2D> coordinates) {
    return std::make_shared<MapPolyline>(std::move(coordinates));
}

MapPolyline::MapPolyline(std::vector<CLLocationCoordinate2D> coordinates)
    : coordinates_(std::move(coordinates)) {
    unitPoints_.reserve(coordinates_.size());
    for (const auto& coordinate : coordinates_) {
        unitPoints_.push_back(MapCamera::unitPoint(coordinate));
    }
    unitChunkBounds_ = MapLineSimplifier::chunkBounds(unitPoints_);
}

CLLocationCoordinate2D MapPolyline::coordinate() const {
    if (coordinates_.empty()) {
        return kCLLocationCoordinate2DInvalid;
    }
    auto [south, north] =
        std::minmax_element(coordinates_.begin(), coordinates_.end(),
                            [](const auto& a, const auto& b) { return a.latitude < b.latitude; });
    auto [west, east] =
        std::minmax_element(coordinates_.begin(), coordinates_.end(),
                            [](const auto& a, const auto& b) { return a.longitude < b.longitude; });
    return {(south->latitude + north->latitude) / 2, (west->longitude + east->longitude) / 2};
}
