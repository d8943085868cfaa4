#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

// A raster tile's PNG or JPEG bytes as a Cairo image.
class MapRasterImage {
public:
    // Raster tiles larger than this on a side are refused rather than decoded.
    static constexpr int maximumSide = 4096;

    // Null for bytes that are neither, or do not decode; `error` then says why. The caller
    // owns the surface.
    static cairo_surface_t* decode(std::string_view bytes, std::string& error);
};
