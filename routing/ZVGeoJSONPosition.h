#pragma once

#include <optional>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/JSONValue.h"

// A GeoJSON position [longitude, latitude, altitude...] as a coordinate; nothing unless its first
// two elements are numbers (whole numbers count). The altitude is ignored.
std::optional<CLLocationCoordinate2D> coordinateOfPosition(const JSONValue& position);
