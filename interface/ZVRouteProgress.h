#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIButton.h"

struct Notification;
class ZVRouteProgressLayer;
class ZVShortTimeFormatter;

// The bar along the bottom of the navigation screen: the remaining travel time, the arrival time
// with the remaining distance, the destination address, and a strip that grows with the share of
// the route driven. On every location fix it computes its values from
// ZelvanoKit::currentRouteTelemetry() and pushes them into its layer. It is a button: the screen
// handles its primary action. Main thread only.
class ZVRouteProgress : public UIButton {
public:
    // Each registers the view for location fixes from any source.
    static std::shared_ptr<ZVRouteProgress> create(CGRect frame = CGRect::zero());
    static std::shared_ptr<ZVRouteProgress> create(const NSCoder& coder);
    ~ZVRouteProgress() override;

    std::shared_ptr<ZVRouteProgressLayer> routeProgressLayer() const;

    // A fix whose latitude and longitude both differ from 0 pushes new values.
    void didUpdateLocationsHandler(const Notification& notification);

    // The layer redraws at the new size with the values last pushed.
    void setFrame(CGRect frame) override;

    // The third line; it shows at the next redraw.
    const std::string& destinationAddress() const { return destinationAddress_; }
    void setDestinationAddress(std::string address) { destinationAddress_ = std::move(address); }

    // Computes every value, pushes them into the layer, then marks it for redraw.
    void setNeedsDisplay() override;

    // Computed afresh on every read; empty or 0 without a running telemetry.
    // "14 min", "1 hr 5 min".
    std::string remainingTravelTime() const;
    // "Arrive 9:12 PM  ·  " in the user's locale.
    std::string arrivalTime() const;
    // "8.2 miles" to the route's last point; empty without a current location.
    std::string remainingDistance() const;
    // percentComplete() of the bounds' width.
    double approachIndicatorWidth() const;
    // The share of the route's length already driven, 0...1.
    double percentComplete() const;

private:
    explicit ZVRouteProgress(CGRect frame);
    explicit ZVRouteProgress(const NSCoder& coder);
    void commonInit();
    void pushValues();
    // "Arrive 9:12 PM  ·  " for an arrival that many seconds from now.
    std::string arrivalText(double travelTime) const;

    std::unique_ptr<ZVShortTimeFormatter> timeFormatter_;
    std::string destinationAddress_;
};
