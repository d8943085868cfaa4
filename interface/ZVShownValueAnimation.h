#pragma once

#include <memory>
#include <string>

class CABasicAnimation;

// A linear animation of a layer's property to whatever model value is set next. It has no
// from-value, so the layer starts it from what it shows: a change in the middle of an animation
// goes on from there.
std::shared_ptr<CABasicAnimation> animationFromShownValue(const std::string& key, double duration);
