#include "platform/uikit/CALayerDelegate.h"

std::optional<std::shared_ptr<CAAction>> CALayerDelegate::actionForLayer(CALayer&,
                                                                         const std::string&) {
    return std::nullopt;
}

void CALayerDelegate::drawLayerInContext(CALayer&, const std::shared_ptr<CGContext>&) {}
