#pragma once

#include <nlohmann/json.hpp>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"
#include "tools/sandbox/StreetGrid.h"

// "/map-style.json?traffic=0|1": a vector map style (version 8) that draws the sandbox's streets
// from an inline GeoJSON source; the traffic style adds a layer colouring the arterials.
class MapStyle {
public:
    explicit MapStyle(const StreetGrid& grid);

    ServiceReply style(const SandboxRequest& request) const;
    nlohmann::json document(bool traffic) const;

private:
    nlohmann::json streets() const;

    const StreetGrid& grid_;
};
