#pragma once

#include <memory>

#include "platform/quartz/CGGeometry.h"

class UIColor;

// The kit's colour operations: each makes a new colour and leaves the given one as it is.
// Components the colour cannot give count as 1.

// These four replace one component in the hue-saturation-brightness model and make the result
// in that model.
std::shared_ptr<UIColor> withHue(const UIColor& color, CGFloat hue);
std::shared_ptr<UIColor> withSaturation(const UIColor& color, CGFloat saturation);
std::shared_ptr<UIColor> withBrightness(const UIColor& color, CGFloat brightness);
std::shared_ptr<UIColor> withAlpha(const UIColor& color, CGFloat alpha);
// Blends every channel, alpha too, towards 1 by the level (not clamped).
std::shared_ptr<UIColor> highlight(const UIColor& color, CGFloat level);
// Blends the colour channels towards 0 and alpha towards 1 by the level (not clamped).
std::shared_ptr<UIColor> shadow(const UIColor& color, CGFloat level);
