#pragma once

#include <optional>
#include <string>

#include "platform/mapview/MapAnnotation.h"

// A marker at a coordinate, with an optional title. A map view draws it as a round pin; after a
// change of a shown marker, ask the map view for a redraw.
class MapPointAnnotation : public MapAnnotation {
public:
    MapPointAnnotation() = default;
    explicit MapPointAnnotation(CLLocationCoordinate2D coordinate,
                                std::optional<std::string> title = std::nullopt);

    CLLocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(CLLocationCoordinate2D coordinate) { coordinate_ = coordinate; }
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

private:
    CLLocationCoordinate2D coordinate_;
    std::optional<std::string> title_;
};
