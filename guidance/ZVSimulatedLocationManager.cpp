#include "guidance/ZVSimulatedLocationManager.h"

#include <cmath>

#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "platform/foundation/Timer.h"

namespace {

constexpr double kSimulatedHorizontalAccuracy = 5.0;
constexpr double kUnknownVerticalAccuracy = -1.0;

}  // namespace

ZVSimulatedLocationManager::ZVSimulatedLocationManager(CLLocationCoordinate2D startingCoordinate,
                                                       double citySpeed, double highwaySpeed)
    : startingCoordinate_(startingCoordinate),
      citySpeed_(citySpeed),
      highwaySpeed_(highwaySpeed),
      currentLocation_(
          std::make_shared<CLLocation>(startingCoordinate.latitude, startingCoordinate.longitude)),
      priorLocation_(currentLocation_),
      unusedLocationManager_(std::make_shared<CLLocationManager>()) {}

ZVSimulatedLocationManager::~ZVSimulatedLocationManager() {
    stop();
}

std::shared_ptr<CLLocation> ZVSimulatedLocationManager::location() const {
    return currentLocation_;
}

void ZVSimulatedLocationManager::start() {
    stop();
    auto self = std::static_pointer_cast<ZVSimulatedLocationManager>(weak_from_this().lock());
    if (!self) {
        return;
    }
    timer_ = Timer::scheduledTimer(tickInterval, self, &ZVSimulatedLocationManager::updateLocation,
                                   true);
}

void ZVSimulatedLocationManager::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ZVSimulatedLocationManager::updateLocation(Timer&) {
    // Held for the tick: an observer of the post may release the source.
    const auto keepAlive = weak_from_this().lock();
    const auto telemetry = ZelvanoKit::currentRouteTelemetry();
    if (!telemetry || !telemetry->hasCurrentPoint()) {
        reportStartingCoordinate();
        return;
    }
    if (-telemetry->startTime().timeIntervalSinceNow() <= settlingTime) {
        return;
    }
    drive(*telemetry);
}

void ZVSimulatedLocationManager::reportStartingCoordinate() {
    currentLocation_ =
        std::make_shared<CLLocation>(startingCoordinate_, 0, 0, 0, 0, 0, Date::now());
    report();
}

void ZVSimulatedLocationManager::drive(const ZVRouteTelemetry& telemetry) {
    const CLLocationCoordinate2D target =
        makeWrongTurn_ ? startingCoordinate_
                       : telemetry.coordinateOfPoint(telemetry.currentPointIndex());
    const double speed = speedFor(telemetry);
    const Step step = stepToward(telemetry, target, tickInterval * speed);
    currentLocation_ = std::make_shared<CLLocation>(
        step.position, 0, kSimulatedHorizontalAccuracy, kUnknownVerticalAccuracy,
        easedCourse(priorLocation_->course(), step.bearing), speed, Date::now());
    report();
}

double ZVSimulatedLocationManager::speedFor(const ZVRouteTelemetry& telemetry) const {
    if (telemetry.currentPointIndex() == 0) {
        return parkingLotSpeed_;
    }
    return telemetry.isOnHighway() ? highwaySpeed_ : citySpeed_;
}

ZVSimulatedLocationManager::Step ZVSimulatedLocationManager::stepToward(
    const ZVRouteTelemetry& telemetry, CLLocationCoordinate2D target, double stepLength) const {
    const CLLocationCoordinate2D from = currentLocation_->coordinate();
    const double remaining = distance(*priorLocation_, target);
    if (remaining > stepLength) {
        const CLLocationCoordinate2D prior = priorLocation_->coordinate();
        const double fraction = stepLength / remaining;
        return {{prior.latitude + fraction * (target.latitude - prior.latitude),
                 prior.longitude + fraction * (target.longitude - prior.longitude)},
                bearing(from, target)};
    }
    // Landing on the target: start turning toward the point after it.
    const auto index = telemetry.currentPointIndex();
    if (index < telemetry.pointCount() - 1) {
        return {target, bearing(from, telemetry.coordinateOfPoint(index + 1))};
    }
    return {target, bearing(from, target)};
}

CLLocationDirection ZVSimulatedLocationManager::easedCourse(CLLocationDirection prior,
                                                            CLLocationDirection bearing) {
    if (prior == 0) {
        return bearing;
    }
    const bool clockwise =
        (bearing > prior && bearing - prior <= 180) || (prior > bearing && prior - bearing > 180);
    const bool turnsFully = std::fabs(bearing - prior) <= maximumCourseChange;
    double course = turnsFully  ? bearing
                    : clockwise ? prior + maximumCourseChange
                                : prior - maximumCourseChange;
    while (course > 360) {
        course -= 360;
    }
    while (course < 0) {
        course += 360;
    }
    return course;
}

void ZVSimulatedLocationManager::report() {
    postLocation(currentLocation_);
    if (auto delegate = delegate_.lock()) {
        delegate->locationManager(*unusedLocationManager_, {currentLocation_});
    }
    priorLocation_ = currentLocation_;
}
