#include "platform/mapview/MapTileSource.h"

#include <algorithm>
#include <cctype>

namespace {

void replaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (auto at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return out;
}

int zoomFrom(const JSONValue& value, int fallback) {
    auto number = value.number();
    return number ? static_cast<int>(std::clamp(*number, 0.0, 30.0)) : fallback;
}

}  // namespace

std::optional<MapTileSource> MapTileSource::make(const std::string& name, const JSONValue& json) {
    auto type = json["type"].string().value_or("");
    MapTileSource source;
    source.name_ = name;
    if (type == "vector") {
        source.type_ = Type::vector;
    } else if (type == "raster") {
        source.type_ = Type::raster;
    } else if (type == "geojson") {
        source.type_ = Type::geojson;
        if (auto url = json["data"].string()) {
            source.dataURL_ = *url;
        } else {
            source.data_ = json["data"];
        }
        return source;
    } else {
        return std::nullopt;
    }
    source.tileSize_ = std::clamp(json["tileSize"].number().value_or(512), 64.0, 4096.0);
    source.tileJSONURL_ = json["url"].string();
    source.applyTileJSON(json);
    return source;
}

void MapTileSource::applyTileJSON(const JSONValue& tileJSON) {
    if (auto templates = tileJSON["tiles"].stringArray(); templates && !templates->empty()) {
        tiles_ = *templates;
        tileJSONURL_.reset();
    }
    minzoom_ = zoomFrom(tileJSON["minzoom"], minzoom_);
    maxzoom_ = std::max(minzoom_, zoomFrom(tileJSON["maxzoom"], maxzoom_));
}

std::optional<MapTileID> MapTileSource::sourceTile(MapTileID tile) const {
    if (tile.z < minzoom_) {
        return std::nullopt;
    }
    return tile.ancestor(maxzoom_);
}

std::string MapTileSource::tileURL(MapTileID tile) const {
    if (tiles_.empty()) {
        return "";
    }
    std::string url = tiles_[static_cast<std::size_t>(tile.x + tile.y) % tiles_.size()];
    replaceAll(url, "{z}", std::to_string(tile.z));
    replaceAll(url, "{x}", std::to_string(tile.x));
    replaceAll(url, "{y}", std::to_string(tile.y));
    return url;
}

std::string MapTileSource::withAccessToken(const std::string& url, const std::string& token) {
    if (token.empty()) {
        return url;
    }
    auto fragment = url.find('#');
    std::string head = url.substr(0, fragment);
    std::string tail = fragment == std::string::npos ? "" : url.substr(fragment);
    char separator = head.find('?') == std::string::npos ? '?' : '&';
    return head + separator + "access_token=" + percentEncoded(token) + tail;
}
