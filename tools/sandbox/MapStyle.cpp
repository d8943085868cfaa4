#include "tools/sandbox/MapStyle.h"

#include "tools/sandbox/MapTiles.h"

namespace {

// Widths grow with the zoom, as a street's width on the ground does.
nlohmann::json widthByZoom(double atTwelve, double atSixteen, double atEighteen) {
    return {"interpolate", {"exponential", 1.5}, {"zoom"}, 12, atTwelve, 16, atSixteen, 18,
            atEighteen};
}

nlohmann::json lineLayer(const std::string& id, const nlohmann::json& filter,
                         const nlohmann::json& paint) {
    return {{"id", id},         {"type", "line"},
            {"source", "grid"}, {"source-layer", "streets"},
            {"filter", filter}, {"layout", {{"line-cap", "round"}, {"line-join", "round"}}},
            {"paint", paint}};
}

}  // namespace

MapStyle::MapStyle(const StreetGrid& grid) : grid_(grid) {}

nlohmann::json MapStyle::document(bool traffic, const std::string& baseURL) const {
    auto layers = nlohmann::json::array(
        {{{"id", "background"},
          {"type", "background"},
          {"paint", {{"background-color", "#f2efe9"}}}},
         {{"id", "service-area"},
          {"type", "fill"},
          {"source", "grid"},
          {"source-layer", "area"},
          {"paint", {{"fill-color", "#e9e4d8"}, {"fill-outline-color", "#d4cdbd"}}}},
         lineLayer("street-casing", nullptr,
                   {{"line-color", "#d6cfc2"}, {"line-width", widthByZoom(2, 9, 22)}}),
         lineLayer("streets", {"==", {"get", "func"}, "residential"},
                   {{"line-color", "#ffffff"}, {"line-width", widthByZoom(1, 7, 18)}}),
         lineLayer("arterials", {"!=", "func", "residential"},
                   {{"line-color", "#fbe3a1"}, {"line-width", widthByZoom(1.5, 8, 20)}})});
    if (traffic) {
        layers.push_back(lineLayer(
            "traffic", {"match", {"get", "func"}, {"arterial", "localhighway"}, true, false},
            {{"line-color", "#4caf50"}, {"line-width", 3}}));
    }
    layers.push_back(
        {{"id", "street-names"},
         {"type", "symbol"},
         {"source", "grid"},
         {"source-layer", "streets"},
         {"minzoom", 13},
         {"layout",
          {{"text-field", {"get", "name"}},
           {"text-size", {"interpolate", {"linear"}, {"zoom"}, 13, 10, 17, 14}}}},
         {"paint",
          {{"text-color", "#4a4a4a"}, {"text-halo-color", "#ffffff"}, {"text-halo-width", 1}}}});
    auto center = grid_.coordinateOf({0, 0});
    return {{"version", 8},
            {"name", traffic ? "Sandbox City traffic" : "Sandbox City"},
            {"center", {center.longitude, center.latitude}},
            {"zoom", 15},
            {"sources",
             {{"grid",
               {{"type", "vector"},
                {"tiles", {baseURL + "/tiles/{z}/{x}/{y}.mvt"}},
                {"minzoom", 0},
                {"maxzoom", MapTiles::maximumZoom}}}}},
            {"layers", layers}};
}

ServiceReply MapStyle::style(const SandboxRequest& request, const std::string& baseURL) const {
    auto traffic = request.param("traffic");
    if (traffic != "0" && traffic != "1") {
        return ServiceReply::serverError(400, "traffic must be 0 or 1.");
    }
    return ServiceReply::json(document(traffic == "1", baseURL));
}
