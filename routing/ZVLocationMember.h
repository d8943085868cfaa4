#pragma once

#include "core/ZVBaseObject.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"

// The object's "location" {"x": longitude, "y": latitude} as a coordinate; a missing or
// non-numeric part reads 0, so a missing "location" is (0, 0).
CLLocationCoordinate2D locationMember(const ZVBaseObject& object);
