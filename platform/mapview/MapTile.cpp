#include "platform/mapview/MapTile.h"

#include "platform/mapview/MapRasterImage.h"

std::shared_ptr<const MapTile> MapTile::decode(Kind kind, std::string_view bytes,
                                               std::string& error) {
    if (kind == Kind::vector) {
        auto tile = VectorTile::decode(bytes, error);
        return tile ? std::make_shared<const MapTile>(std::move(*tile)) : nullptr;
    }
    cairo_surface_t* image = MapRasterImage::decode(bytes, error);
    return image ? std::make_shared<const MapTile>(image) : nullptr;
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
