#pragma once

#include <cstdint>
#include <memory>

class CAAnimation;
class CALayer;

// The display pass: lays out and displays the trees of the visible windows, moves animations
// on and tells the delegates of the ones that stopped. It runs on the main run loop after any
// change that asks for layout or display, and at every frame while animations run. What the
// pass itself asks for while it lays out and draws waits for the next pass.
class CATransaction {
public:
    CATransaction() = delete;

    static constexpr double frameInterval = 1.0 / 60;

    // Runs a pass now.
    static void flush();
    // How many passes have run: what is on screen may have changed when this has.
    static std::uint64_t passCount();

    // For layers and views: a pass is due (one is posted, however often this is called).
    static void setNeedsFlush();
    // Frames run while the layer has animations.
    static void layerDidAddAnimation(const std::weak_ptr<CALayer>& layer);
    // Tells the animation's delegate at the next pass.
    static void animationDidStop(std::shared_ptr<CAAnimation> animation, bool finished);
};
