#include "platform/mapview/MapPaintStyle.h"

#include <algorithm>

void MapPaintStyle::setColor(cairo_t* cairo, const MapColor& color, double opacity) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue,
                          std::clamp(color.alpha * opacity, 0.0, 1.0));
}
