#pragma once

#include <optional>
#include <string>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// Something a map view shows at a place: a marker or a shape.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;

    virtual CLLocationCoordinate2D coordinate() const = 0;
    virtual std::optional<std::string> title() const { return std::nullopt; }
};
