#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CALayer.h"

class ZVHighway;

// The turn banner's layer: it holds the banner's values, redraws whenever one of them changes,
// animates the approach bar's width (0.5 s) and colour (1 s) from what is shown, and draws the
// plain banner, or the banner with a highway shield while `highway` is set. It has no archive form.
class ZVVisualTurnIndicatorLayer : public CALayer {
public:
    inline static const std::string approachColorKey = "approachColor";
    inline static const std::string turnImageKey = "turnImage";
    inline static const std::string streetNameKey = "streetName";
    inline static const std::string directionKey = "direction";
    inline static const std::string distanceKey = "distance";
    inline static const std::string approachIndicatorWidthKey = "approachIndicatorWidth";

    static constexpr double widthAnimationDuration = 0.5;
    static constexpr double colorAnimationDuration = 1.0;

    ZVVisualTurnIndicatorLayer() = default;

    // Unset: no colour, no image, empty texts, width 0.
    std::shared_ptr<UIColor> approachColor() const { return colorForKey(approachColorKey); }
    void setApproachColor(std::shared_ptr<UIColor> color);
    std::shared_ptr<UIImage> turnImage() const { return imageForKey(turnImageKey); }
    void setTurnImage(std::shared_ptr<UIImage> image);
    std::string streetName() const { return stringForKey(streetNameKey); }
    void setStreetName(std::string streetName);
    // The text beside the shield.
    std::string direction() const { return stringForKey(directionKey); }
    void setDirection(std::string direction);
    std::string distance() const { return stringForKey(distanceKey); }
    void setDistance(std::string distance);
    CGFloat approachIndicatorWidth() const { return doubleForKey(approachIndicatorWidthKey); }
    void setApproachIndicatorWidth(CGFloat width);

    // A plain field: setting it neither redraws nor animates.
    const std::shared_ptr<ZVHighway>& highway() const { return highway_; }
    void setHighway(std::shared_ptr<ZVHighway> highway) { highway_ = std::move(highway); }

    // The shield for `highway`, rendered anew; null (an empty sign) without a highway or
    // without an integer number.
    std::shared_ptr<UIImage> sign() const;

    bool needsDisplayForKey(const std::string& key) const override;
    void drawInContext(const std::shared_ptr<CGContext>& context) override;
    std::shared_ptr<CAAction> actionForKey(const std::string& key) override;
    std::shared_ptr<CALayer> copyForPresentation() const override;

protected:
    ZVVisualTurnIndicatorLayer(const ZVVisualTurnIndicatorLayer& layer);

private:
    std::shared_ptr<ZVHighway> highway_;
};
