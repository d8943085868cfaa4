#include "platform/mapview/MapTile.h"

#include <cstring>

namespace {

// Raster tiles larger than this are refused rather than decoded.
constexpr int kMaximumImageSide = 4096;

struct PNGReader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t readPNG(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PNGReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

bool isPNG(std::string_view bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n");
}

}  // namespace

std::shared_ptr<const MapTile> MapTile::decode(Kind kind, std::string_view bytes,
                                               std::string& error) {
    if (kind == Kind::vector) {
        auto tile = VectorTile::decode(bytes, error);
        return tile ? std::make_shared<const MapTile>(std::move(*tile)) : nullptr;
    }
    if (!isPNG(bytes)) {
        error = "the raster tile is not a PNG image";
        return nullptr;
    }
    PNGReader reader{bytes};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readPNG, &reader);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(image) > kMaximumImageSide ||
        cairo_image_surface_get_height(image) > kMaximumImageSide) {
        cairo_surface_destroy(image);
        error = "the raster tile's PNG image does not decode";
        return nullptr;
    }
    return std::make_shared<const MapTile>(image);
}

MapTile::MapTile(VectorTile vector) : vector_(std::move(vector)), cost_(vector_->cost()) {}

MapTile::MapTile(cairo_surface_t* image)
    : image_(image),
      cost_(static_cast<std::size_t>(cairo_image_surface_get_stride(image)) *
            static_cast<std::size_t>(cairo_image_surface_get_height(image))) {}

MapTile::~MapTile() {
    if (image_) {
        cairo_surface_destroy(image_);
    }
}
