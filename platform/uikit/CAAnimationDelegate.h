#pragma once

class CAAnimation;

// Told when an animation that was added to a layer stops: finished is false when it was removed
// or replaced before its end.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStop(CAAnimation& animation, bool finished) = 0;
};
