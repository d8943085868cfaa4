#pragma once

#include <memory>
#include <string>

class CABasicAnimation;
class CALayer;

// A linear animation of the layer's property from the value on screen (the presentation copy's)
// to whatever model value is set next, so that a change in the middle of an animation goes on
// from what is shown.
std::shared_ptr<CABasicAnimation> animationFromShownValue(const CALayer& layer,
                                                          const std::string& key, double duration);
