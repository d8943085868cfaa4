#pragma once

#include <cairo.h>

#include "platform/mapview/MapValue.h"

// Cairo source settings from style values.
class MapPaintStyle {
public:
    static void setColor(cairo_t* cairo, const MapColor& color, double opacity);
};
