#pragma once

#include <string>

class CALayer;

// What a layer runs when one of its properties changes: usually an animation, which adds
// itself to the layer for the key.
class CAAction {
public:
    virtual ~CAAction() = default;
    virtual void runActionForKey(const std::string& key, CALayer& layer) = 0;
};
