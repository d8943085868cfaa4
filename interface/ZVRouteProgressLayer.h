#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CALayer.h"

// The progress bar's layer: three text lines and the width of the progress strip, redrawn
// whenever one of them changes; the strip grows or shrinks over 0.5 s from what is shown. It has
// no archive form.
class ZVRouteProgressLayer : public CALayer {
public:
    inline static const std::string firstLineKey = "firstLine";
    inline static const std::string secondLineKey = "secondLine";
    inline static const std::string thirdLineKey = "thirdLine";
    inline static const std::string approachIndicatorWidthKey = "approachIndicatorWidth";

    static constexpr double widthAnimationDuration = 0.5;

    ZVRouteProgressLayer() = default;

    // Unset: empty texts, width 0.
    std::string firstLine() const { return stringForKey(firstLineKey); }
    void setFirstLine(std::string line);
    std::string secondLine() const { return stringForKey(secondLineKey); }
    void setSecondLine(std::string line);
    std::string thirdLine() const { return stringForKey(thirdLineKey); }
    void setThirdLine(std::string line);
    CGFloat approachIndicatorWidth() const { return doubleForKey(approachIndicatorWidthKey); }
    void setApproachIndicatorWidth(CGFloat width);

    bool needsDisplayForKey(const std::string& key) const override;
    void drawInContext(const std::shared_ptr<CGContext>& context) override;
    std::shared_ptr<CAAction> actionForKey(const std::string& key) override;
    std::shared_ptr<CALayer> copyForPresentation() const override;

protected:
    ZVRouteProgressLayer(const ZVRouteProgressLayer& layer) = default;
};
