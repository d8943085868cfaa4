#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mapview/VectorTile.h"

// A loaded tile: decoded vector data, or a raster image.
class MapTile {
public:
    enum class Kind { vector, raster };

    // Nothing for bytes that do not decode as the kind; `error` then says why.
    static std::shared_ptr<const MapTile> decode(Kind kind, std::string_view bytes,
                                                 std::string& error);
    explicit MapTile(VectorTile vector);
    explicit MapTile(cairo_surface_t* image);
    ~MapTile();
    MapTile(const MapTile&) = delete;
    MapTile& operator=(const MapTile&) = delete;

    const std::optional<VectorTile>& vector() const { return vector_; }
    // Null for a vector tile.
    cairo_surface_t* image() const { return image_; }
    std::size_t cost() const { return cost_; }

private:
    std::optional<VectorTile> vector_;
    cairo_surface_t* image_ = nullptr;
    std::size_t cost_ = 0;
};
