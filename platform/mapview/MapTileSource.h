#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapTileID.h"

// One source of a style document: tiled vector or raster data by URL template (given in the
// style or by a TileJSON document at `url`), or GeoJSON given inline or by URL.
class MapTileSource {
public:
    enum class Type { vector, raster, geojson };

    // Nothing for a source of a type that is not drawn.
    static std::optional<MapTileSource> make(const std::string& name, const JSONValue& source);

    const std::string& name() const { return name_; }
    Type type() const { return type_; }
    int minzoom() const { return minzoom_; }
    int maxzoom() const { return maxzoom_; }
    // Points a tile covers on screen at its own zoom.
    double tileSize() const { return tileSize_; }
    // The TileJSON document still to be read before tiles can be fetched.
    const std::optional<std::string>& tileJSONURL() const { return tileJSONURL_; }
    // Takes the templates and zoom range of a TileJSON document.
    void applyTileJSON(const JSONValue& tileJSON);
    bool isReady() const { return type_ == Type::geojson || !tiles_.empty(); }

    // Inline GeoJSON, or the URL to fetch it from.
    const JSONValue& data() const { return data_; }
    const std::optional<std::string>& dataURL() const { return dataURL_; }

    // The tile this source fetches for a tile of the cover: the tile itself, or its ancestor at
    // maxzoom when the cover zooms past it. Nothing below minzoom.
    std::optional<MapTileID> sourceTile(MapTileID tile) const;
    // The template filled in, without any access token.
    std::string tileURL(MapTileID tile) const;
    // The address with the map access token added as its "access_token" query item; the address
    // itself for an empty token.
    static std::string withAccessToken(const std::string& url, const std::string& token);

private:
    std::string name_;
    Type type_ = Type::vector;
    int minzoom_ = 0;
    int maxzoom_ = 22;
    double tileSize_ = 512;
    std::vector<std::string> tiles_;
    std::optional<std::string> tileJSONURL_;
    JSONValue data_;
    std::optional<std::string> dataURL_;
};
