#include "platform/mapview/MapRasterRenderer.h"

#include "platform/mapview/MapStyleLayer.h"
#include "platform/mapview/MapTile.h"

void MapRasterRenderer::draw(cairo_t* cairo, const MapStyleLayer& layer, const MapDrawnTile& tile,
                             double zoom) {
    cairo_surface_t* image = tile.tile->image();
    if (!image) {
        return;
    }
    double width = cairo_image_surface_get_width(image);
    CGAffineTransform transform = tile.tileToView(width);
    cairo_save(cairo);
    cairo_matrix_t matrix{transform.a, transform.b,  transform.c,
                          transform.d, transform.tx, transform.ty};
    cairo_transform(cairo, &matrix);
    cairo_rectangle(cairo, 0, 0, width, cairo_image_surface_get_height(image));
    cairo_clip(cairo);
    cairo_set_source_surface(cairo, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cairo, layer.paintNumber("raster-opacity", {zoom, nullptr}, 1));
    cairo_restore(cairo);
}
