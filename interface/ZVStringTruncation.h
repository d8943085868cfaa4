#pragma once

#include <string>

#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/NSStringDrawing.h"

// The text fitted to a width in points, as drawn on one line with the attributes: unchanged when
// it fits, else the longest shortened form that ends in an ellipsis and fits (it always drops at
// least two characters), else the empty text; also the empty text for a negative width. Characters
// are user-perceived characters, never split.
std::string truncate(const std::string& text, CGFloat to,
                     const NSStringAttributes& textFontAttributes);
