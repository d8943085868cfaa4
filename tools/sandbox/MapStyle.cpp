#include "tools/sandbox/MapStyle.h"

MapStyle::MapStyle(const StreetGrid& grid) : grid_(grid) {}

nlohmann::json MapStyle::streets() const {
    int reach = grid_.serviceAreaBlocks() * StreetGrid::quartersPerBlock;
    auto features = nlohmann::json::array();
    for (const auto& line : grid_.allLines()) {
        int across = line.index * StreetGrid::quartersPerBlock;
        bool street = line.axis == GridAxis::eastWest;
        auto from =
            grid_.coordinateOf(street ? GridPoint{-reach, across} : GridPoint{across, -reach});
        auto to = grid_.coordinateOf(street ? GridPoint{reach, across} : GridPoint{across, reach});
        features.push_back(
            {{"type", "Feature"},
             {"properties", {{"name", grid_.name(line)}, {"func", grid_.function(line)}}},
             {"geometry",
              {{"type", "LineString"},
               {"coordinates", {{from.longitude, from.latitude}, {to.longitude, to.latitude}}}}}});
    }
    return {{"type", "FeatureCollection"}, {"features", features}};
}

nlohmann::json MapStyle::document(bool traffic) const {
    auto layers =
        nlohmann::json::array({{{"id", "background"},
                                {"type", "background"},
                                {"paint", {{"background-color", "#f2efe9"}}}},
                               {{"id", "streets"},
                                {"type", "line"},
                                {"source", "grid"},
                                {"paint", {{"line-color", "#ffffff"}, {"line-width", 6}}}}});
    if (traffic) {
        layers.push_back({{"id", "traffic"},
                          {"type", "line"},
                          {"source", "grid"},
                          {"filter", {"!=", "func", "residential"}},
                          {"paint", {{"line-color", "#4caf50"}, {"line-width", 3}}}});
    }
    auto center = grid_.coordinateOf({0, 0});
    return {{"version", 8},
            {"name", traffic ? "Sandbox City traffic" : "Sandbox City"},
            {"center", {center.longitude, center.latitude}},
            {"zoom", 15},
            {"sources", {{"grid", {{"type", "geojson"}, {"data", streets()}}}}},
            {"layers", layers}};
}

ServiceReply MapStyle::style(const SandboxRequest& request) const {
    auto traffic = request.param("traffic");
    if (traffic != "0" && traffic != "1") {
        return ServiceReply::serverError(400, "traffic must be 0 or 1.");
    }
    return ServiceReply::json(document(traffic == "1"));
}
