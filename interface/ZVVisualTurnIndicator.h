#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIView.h"

struct Notification;
class ZVVisualTurnIndicatorLayer;

// The banner across the top of the navigation screen: the next manoeuvre's glyph, its street (or a
// highway shield with the direction of travel), the distance to it and an approach bar. It keeps
// no state: on every location fix it computes its values from ZelvanoKit::currentRouteTelemetry()
// and pushes them into its layer, which draws and animates them. Main thread only.
class ZVVisualTurnIndicator : public UIView {
public:
    // The street text is measured in Lato-Bold at this size, the size the artwork draws it in.
    static constexpr CGFloat streetFontSize = 24;
    // The artwork's text boxes are the width less these insets: plain banner, shield banner.
    static constexpr CGFloat streetTextInset = 80;
    static constexpr CGFloat directionTextInset = 140;
    static constexpr double distanceRoundingFeet = 25;

    // Each registers the view for location fixes from any source.
    static std::shared_ptr<ZVVisualTurnIndicator> create(CGRect frame = CGRect::zero());
    static std::shared_ptr<ZVVisualTurnIndicator> create(const NSCoder& coder);
    ~ZVVisualTurnIndicator() override;

    std::shared_ptr<ZVVisualTurnIndicatorLayer> turnIndicatorLayer() const;

    // A fix whose latitude and longitude both differ from 0 pushes new values.
    void didUpdateLocationsHandler(const Notification& notification);

    // The layer redraws at the new size with the values last pushed.
    void setFrame(CGRect frame) override;
    // Computes every value, pushes them into the layer, then marks it for redraw.
    void setNeedsDisplay() override;

    // Computed afresh on every read.
    // The distance to the next turn, rounded to 25 feet; empty without one.
    std::string distanceString() const;
    // The street's compass direction ("North"), else the street text fitted beside a shield.
    std::string direction() const;
    CGFloat approachIndicatorWidth() const;
    // The share of the stretch from the last turn to the next already driven, 0...1.
    double percentComplete() const;
    std::shared_ptr<UIColor> approachColor() const;
    std::shared_ptr<UIImage> turnImage() const;
    std::string truncatedStreetName(CGFloat to) const;
    // The next turn's street with its direction word, else the turn's own word.
    std::string streetName() const;

private:
    ZVVisualTurnIndicator(CGRect frame);
    ZVVisualTurnIndicator(const NSCoder& coder);
    void commonInit();
    void pushValues();
};
