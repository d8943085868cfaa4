#pragma once

#include <cairo.h>

// The soft edge of a shadow: a Gaussian blur of a surface's coverage.
class AlphaBlur {
public:
    // A new A8 surface of the image surface's size holding its alpha blurred with the standard
    // deviation in pixels (three box passes per axis), owned by the caller; null when the
    // surface cannot be read or made.
    static cairo_surface_t* blurredAlpha(cairo_surface_t* source, double sigma);
};
