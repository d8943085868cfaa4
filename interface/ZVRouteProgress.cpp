#include "interface/ZVRouteProgress.h"

#include <charconv>
#include <optional>

#include "core/ZVDisplayText.h"
#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "interface/ZVDisplayedFix.h"
#include "interface/ZVRouteProgressLayer.h"
#include "interface/ZVShortTimeFormatter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/UIScreen.h"

namespace {

// Metres from the current location to the route's last point.
std::optional<double> remainingDistanceToEnd(const ZVRouteTelemetry& telemetry) {
    const auto& route = telemetry.route();
    if (!route || route->points().empty()) {
        return std::nullopt;
    }
    return telemetry.remainingDistanceToPoint(static_cast<std::int64_t>(route->points().size()) -
                                              1);
}

// One decimal with a point, whatever the locale.
std::string oneDecimal(double value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// The share of the route's length already driven, from the metres still to go.
double shareDriven(const ZVRouteTelemetry& telemetry, std::optional<double> remaining) {
    if (!remaining) {
        return 0;
    }
    auto distance = telemetry.route()->getValue("distance");
    auto miles = distance ? distance->number() : std::nullopt;
    if (!miles) {
        return 0;
    }
    const double length = *miles / MilesPerMeter;
    // A route of no length has no share to show (and 0 of 0 is no number).
    if (*remaining > length || !(length > 0)) {
        return 0;
    }
    return (length - *remaining) / length;
}

std::string distanceText(std::optional<double> remaining) {
    return remaining ? oneDecimal(*remaining * MilesPerMeter) + " miles" : std::string();
}

}  // namespace

std::shared_ptr<ZVRouteProgress> ZVRouteProgress::create(CGRect frame) {
    std::shared_ptr<ZVRouteProgress> view(new ZVRouteProgress(frame));
    view->commonInit();
    return view;
}

std::shared_ptr<ZVRouteProgress> ZVRouteProgress::create(const NSCoder& coder) {
    std::shared_ptr<ZVRouteProgress> view(new ZVRouteProgress(coder));
    view->commonInit();
    return view;
}

ZVRouteProgress::ZVRouteProgress(CGRect frame)
    : UIButton(frame, std::make_shared<ZVRouteProgressLayer>()) {}

ZVRouteProgress::ZVRouteProgress(const NSCoder& coder)
    : UIButton(coder, std::make_shared<ZVRouteProgressLayer>()) {}

ZVRouteProgress::~ZVRouteProgress() {
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZVRouteProgress::commonInit() {
    layer()->setNeedsDisplay();
    layer()->setContentsScale(UIScreen::mainScreen().scale());
    timeFormatter_ = std::make_unique<ZVShortTimeFormatter>();
    NotificationCenter::defaultCenter().addObserver(
        std::static_pointer_cast<ZVRouteProgress>(shared_from_this()),
        &ZVRouteProgress::didUpdateLocationsHandler,
        ZVLocationManagerDidUpdateLocationsNotification);
}

std::shared_ptr<ZVRouteProgressLayer> ZVRouteProgress::routeProgressLayer() const {
    return std::static_pointer_cast<ZVRouteProgressLayer>(layer());
}

void ZVRouteProgress::didUpdateLocationsHandler(const Notification& notification) {
    if (carriesDisplayedFix(notification)) {
        setNeedsDisplay();
    }
}

void ZVRouteProgress::setFrame(CGRect frame) {
    UIButton::setFrame(frame);
    layer()->setNeedsDisplay();
}

void ZVRouteProgress::setNeedsDisplay() {
    pushValues();
    UIButton::setNeedsDisplay();
}

// One look at the telemetry serves every line, so that a push walks the route once.
void ZVRouteProgress::pushValues() {
    auto target = routeProgressLayer();
    auto telemetry = ZelvanoKit::currentRouteTelemetry();
    const auto remaining = telemetry ? remainingDistanceToEnd(*telemetry) : std::nullopt;
    const auto travelTime =
        telemetry ? std::optional(telemetry->remainingTravelTime()) : std::nullopt;
    target->setApproachIndicatorWidth(
        telemetry ? shareDriven(*telemetry, remaining) * bounds().width() : 0);
    target->setFirstLine(travelTime ? toString(*travelTime) : std::string());
    target->setSecondLine((travelTime ? arrivalText(*travelTime) : std::string()) +
                          distanceText(remaining));
    target->setThirdLine(destinationAddress_);
}

std::string ZVRouteProgress::arrivalText(double travelTime) const {
    const Date arrival(Date::now().timeIntervalSince1970() + travelTime);
    return "Arrive " + timeFormatter_->string(arrival) + "  \u00b7  ";
}

std::string ZVRouteProgress::remainingTravelTime() const {
    auto telemetry = ZelvanoKit::currentRouteTelemetry();
    return telemetry ? toString(telemetry->remainingTravelTime()) : std::string();
}

std::string ZVRouteProgress::arrivalTime() const {
    auto telemetry = ZelvanoKit::currentRouteTelemetry();
    return telemetry ? arrivalText(telemetry->remainingTravelTime()) : std::string();
}

std::string ZVRouteProgress::remainingDistance() const {
    auto telemetry = ZelvanoKit::currentRouteTelemetry();
    return distanceText(telemetry ? remainingDistanceToEnd(*telemetry) : std::nullopt);
}

double ZVRouteProgress::approachIndicatorWidth() const {
    return percentComplete() * bounds().width();
}

double ZVRouteProgress::percentComplete() const {
    auto telemetry = ZelvanoKit::currentRouteTelemetry();
    return telemetry ? shareDriven(*telemetry, remainingDistanceToEnd(*telemetry)) : 0;
}
