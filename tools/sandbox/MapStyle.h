#pragma once

#include <nlohmann/json.hpp>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"
#include "tools/sandbox/StreetGrid.h"

// "/map-style.json?traffic=0|1": a vector map style (version 8) that draws the sandbox's streets
// and their names from its vector tiles; the traffic style adds a layer colouring the arterials
// from the same tiles.
class MapStyle {
public:
    explicit MapStyle(const StreetGrid& grid);

    ServiceReply style(const SandboxRequest& request, const std::string& baseURL) const;
    nlohmann::json document(bool traffic, const std::string& baseURL) const;

private:
    const StreetGrid& grid_;
};
