#pragma once

#include <memory>
#include <optional>
#include <string>

class CAAction;
class CALayer;
class CGContext;

// The object a layer asks for its actions and its drawing: for a view's layer, the view.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;

    // Nothing: the layer looks further (its actions table). A value, null included: the action
    // to run, and the search ends.
    virtual std::optional<std::shared_ptr<CAAction>> actionForLayer(CALayer& layer,
                                                                    const std::string& key);
    // Draws the layer's contents; the context is in the layer's bounds coordinates.
    virtual void drawLayerInContext(CALayer& layer, const std::shared_ptr<CGContext>& context);
};
