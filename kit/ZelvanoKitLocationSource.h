#pragma once

#include <optional>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// Stops the facade's active location source, puts a new one in its place (a simulated vehicle at
// the coordinate with the facade's simulated speeds, else the device's source) and starts it.
void startLocationSource(std::optional<CLLocationCoordinate2D> simulatedCoordinate);
