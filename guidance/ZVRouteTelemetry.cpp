#include "guidance/ZVRouteTelemetry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetryVoiceSpeaker.h"
#include "platform/mapkit/MKMapPoint.h"
#include "routing/ZVRoutePointTables.h"

namespace {

// The live telemetries by identity, so that an observer can tell a telemetry's posts apart.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, std::weak_ptr<ZVRouteTelemetry>> telemetries;
    std::shared_ptr<ZVRouteTelemetrySpeaker> speaker;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<ZVRouteTelemetrySpeaker> currentSpeaker() {
    std::lock_guard lock(registry().mutex);
    if (!registry().speaker) {
        registry().speaker = std::make_shared<ZVRouteTelemetryVoiceSpeaker>();
    }
    return registry().speaker;
}

// The point of segment a-b nearest to p, in the map plane.
MKMapPoint nearestOnSegment(MKMapPoint p, MKMapPoint a, MKMapPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) {
        return a;
    }
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    if (t < 0) {
        return a;
    }
    if (t > 1) {
        return b;
    }
    return {a.x + t * dx, a.y + t * dy};
}

}  // namespace

std::shared_ptr<ZVRouteTelemetry> ZVRouteTelemetry::create(std::shared_ptr<ZVRoute> route) {
    std::shared_ptr<ZVRouteTelemetry> telemetry(new ZVRouteTelemetry(std::move(route)));
    {
        std::lock_guard lock(registry().mutex);
        registry().telemetries[telemetry.get()] = telemetry;
    }
    // Observers learn of the route before any fix is matched.
    telemetry->post(ZVRouteTelemetryInitializedNotification);
    if (telemetry->route_) {
        currentSpeaker()->preloadAudio(*telemetry->route_);
    }
    telemetry->observation_ = NotificationCenter::defaultCenter().addObserver(
        telemetry, &ZVRouteTelemetry::didUpdateLocationsHandler,
        ZVLocationManagerDidUpdateLocationsNotification);
    return telemetry;
}

ZVRouteTelemetry::ZVRouteTelemetry(std::shared_ptr<ZVRoute> route)
    : route_(std::move(route)), startTime_(Date::now()) {
    isRoundTrip_ = pointCount() >= 2 &&
                   route_->points().front()->coordinate() == route_->points().back()->coordinate();
}

ZVRouteTelemetry::~ZVRouteTelemetry() {
    NotificationCenter::defaultCenter().removeObserver(observation_);
    {
        std::lock_guard lock(registry().mutex);
        registry().telemetries.erase(this);
    }
    // An identity that owns nothing: the telemetry is being destroyed.
    const std::shared_ptr<void> identity(std::shared_ptr<void>(), static_cast<void*>(this));
    NotificationCenter::defaultCenter().post(ZVRouteTelemetryReleasedNotification, identity);
}

std::shared_ptr<ZVRouteTelemetry> ZVRouteTelemetry::postedBy(const Notification& notification) {
    std::lock_guard lock(registry().mutex);
    const auto entry = registry().telemetries.find(notification.object.get());
    return entry == registry().telemetries.end() ? nullptr : entry->second.lock();
}

void ZVRouteTelemetry::setSpeaker(std::shared_ptr<ZVRouteTelemetrySpeaker> speaker) {
    std::lock_guard lock(registry().mutex);
    registry().speaker = std::move(speaker);
}

std::int64_t ZVRouteTelemetry::pointCount() const {
    return route_ ? static_cast<std::int64_t>(route_->points().size()) : 0;
}

bool ZVRouteTelemetry::hasPoint(std::int64_t index) const {
    return index >= 0 && index < pointCount();
}

bool ZVRouteTelemetry::hasCurrentPoint() const {
    return hasPoint(currentPointIndex_);
}

CLLocationCoordinate2D ZVRouteTelemetry::coordinateOfPoint(std::int64_t index) const {
    return tables().coordinate(index);
}

const ZVRoutePointTables& ZVRouteTelemetry::tables() const {
    static const ZVRoutePointTables noPoints({});
    return route_ ? route_->pointTables() : noPoints;
}

void ZVRouteTelemetry::didUpdateLocationsHandler(const Notification& notification) {
    const auto* fix = notification.userInfoValue<std::shared_ptr<CLLocation>>(
        ZVLocationManagerUserInfoLocationKey);
    if (fix == nullptr || !*fix || !accepts(**fix)) {
        return;
    }
    // Held for the fix: an observer of a post may release the telemetry.
    const auto keepAlive = shared_from_this();
    follow(**fix);
}

bool ZVRouteTelemetry::accepts(const CLLocation& fix) const {
    return fix.coordinate().latitude != 0 && fix.coordinate().longitude != 0 && !isFinal(status_) &&
           hasCurrentPoint();
}

void ZVRouteTelemetry::follow(const CLLocation& fix) {
    const CLLocationCoordinate2D currentPoint = coordinateOfPoint(currentPointIndex_);
    if (!startingPoint_) {
        startingPoint_ = std::make_shared<CLLocation>(fix);
        distanceFromStartingPointToFirstRoutePoint_ = distance(fix, currentPoint);
        setStatus(ZVRouteTelemetryStatus::started);
    }
    const ZVPointIndexShortestDistance nearest = shortestDistance(fix.coordinate());
    const double distanceToCurrentPoint = distance(fix, currentPoint);
    if (isOffRoute(fix, nearest, distanceToCurrentPoint)) {
        if (status_ == ZVRouteTelemetryStatus::offRoute) {
            rerouteOrProceed(fix.speed(), startingPoint_->distanceFromLocation(fix));
        }
        if (status_ == ZVRouteTelemetryStatus::started) {
            setStatus(ZVRouteTelemetryStatus::offRoute);
        }
    } else {
        setStatus(ZVRouteTelemetryStatus::started);
    }
    previousDistanceToNextPoint_ = std::min(previousDistanceToNextPoint_, distanceToCurrentPoint);
    setCurrentPointIndex(nearest.pointIndex);
    // Arrival counts only on the final segment, and there on every fix.
    if (currentPointIndex_ == pointCount() - 1 && !awaitsDeparture() && hasArrived()) {
        setStatus(ZVRouteTelemetryStatus::concluded);
    }
}

bool ZVRouteTelemetry::isOffRoute(const CLLocation& fix,
                                  const ZVPointIndexShortestDistance& nearest,
                                  double distanceToCurrentPoint) const {
    const bool farFromRoute =
        nearest.shortestDistance > offRouteDistance && fix.horizontalAccuracy() < offRouteAccuracy;
    const bool behindCurrentSegment = nearest.pointIndex < currentPointIndex_;
    const bool movingAway = nearest.pointIndex == currentPointIndex_ &&
                            distanceToCurrentPoint - previousDistanceToNextPoint_ > offRouteGrowth;
    return farFromRoute || behindCurrentSegment || movingAway;
}

ZVPointIndexShortestDistance ZVRouteTelemetry::shortestDistance(
    CLLocationCoordinate2D coordinate) const {
    const std::int64_t first = std::max<std::int64_t>(0, currentPointIndex_ - searchWindow);
    const std::int64_t end = std::min(pointCount(), currentPointIndex_ + searchWindow);
    ZVPointIndexShortestDistance nearest;
    if (first >= end) {
        return nearest;
    }
    const MKMapPoint position = MKMapPointForCoordinate(coordinate);
    // Each segment starts where the one before it ended: every point is projected once.
    MKMapPoint segmentStart =
        first > 0 ? MKMapPointForCoordinate(coordinateOfPoint(first - 1)) : MKMapPoint{};
    for (std::int64_t index = first; index < end; ++index) {
        const CLLocationCoordinate2D segmentEnd = coordinateOfPoint(index);
        const MKMapPoint segmentEndPoint = MKMapPointForCoordinate(segmentEnd);
        if (index == 0) {
            // Measured in the map plane like the segments, so that segment 1, which starts
            // here, ties with the point exactly and wins.
            nearest = {0, MKMetersBetweenMapPoints(position, segmentEndPoint), segmentEnd};
        } else {
            const MKMapPoint onSegment = nearestOnSegment(position, segmentStart, segmentEndPoint);
            const double meters = MKMetersBetweenMapPoints(position, onSegment);
            // Ties go to the later segment.
            if (isCandidate(index, onSegment == segmentStart) &&
                meters <= nearest.shortestDistance) {
                nearest = {index, meters, MKCoordinateForMapPoint(onSegment)};
            }
        }
        segmentStart = segmentEndPoint;
    }
    return nearest;
}

bool ZVRouteTelemetry::isCandidate(std::int64_t segmentEnd, bool nearestAtSegmentStart) const {
    // Until the vehicle has left a round trip's start, the final segment, which ends there and
    // may run along the first, counts only where it follows on from the segment before it.
    return segmentEnd < pointCount() - 1 || !awaitsDeparture() || nearestAtSegmentStart;
}

void ZVRouteTelemetry::rerouteOrProceed(double speed, double distanceFromStartingPoint) {
    if (speed > reroutingSpeed &&
        distanceFromStartingPoint > distanceFromStartingPointToFirstRoutePoint_.value_or(0)) {
        setStatus(ZVRouteTelemetryStatus::rerouting);
    } else {
        setStatus(ZVRouteTelemetryStatus::proceedingToRoute);
    }
}

void ZVRouteTelemetry::setStatus(ZVRouteTelemetryStatus status) {
    if (status == status_) {
        return;
    }
    status_ = status;
    switch (status) {
        case ZVRouteTelemetryStatus::initial:
            return;
        case ZVRouteTelemetryStatus::proceedingToRoute:
            return post(ZVRouteTelemetryProceedingToRouteNotification);
        case ZVRouteTelemetryStatus::started:
            return post(ZVRouteTelemetryStartedNotification);
        case ZVRouteTelemetryStatus::offRoute:
            return post(ZVRouteTelemetryOffRouteNotification);
        case ZVRouteTelemetryStatus::rerouting:
            return post(ZVRouteTelemetryReroutingNotification);
        case ZVRouteTelemetryStatus::rerouted:
            return post(ZVRouteTelemetryReroutedNotification);
        case ZVRouteTelemetryStatus::cancelled:
            return post(ZVRouteTelemetryCancelledNotification);
        case ZVRouteTelemetryStatus::concluded:
            return post(ZVRouteTelemetryConcludedNotification);
    }
}

void ZVRouteTelemetry::setCurrentPointIndex(std::int64_t index) {
    if (index == currentPointIndex_) {
        return;
    }
    const std::int64_t old = currentPointIndex_;
    currentPointIndex_ = index;
    priorPointIndex_ = old;
    hasLeftStart_ = hasLeftStart_ || (old >= 1 && index > old);
    previousDistanceToNextPoint_ = std::numeric_limits<double>::max();
    post(ZVRouteTelemetryCurrentPointChangeNotification,
         {{ZVRouteTelemetryUserInfoFromPointIndex, old},
          {ZVRouteTelemetryUserInfoToPointIndex, index}});
    speakPrompts(index);
    announceNextTurn();
}

void ZVRouteTelemetry::speakPrompts(std::int64_t index) const {
    if (!hasPoint(index)) {
        return;
    }
    const auto prompts = route_->points()[index]->say();
    if (!prompts || prompts->empty()) {
        return;
    }
    const auto speaker = currentSpeaker();
    for (const auto& text : *prompts) {
        speaker->say(text);
    }
}

void ZVRouteTelemetry::announceNextTurn() {
    const auto next = indexOfNextPointWithTurn();
    if (next && *next != priorNextTurnIndex_) {
        priorNextTurnIndex_ = *next;
        post(ZVRouteTelemetryNextTurnChangeNotification,
             {{ZVRouteTelemetryUserInfoTurnPointIndex, *next}});
    }
}

double ZVRouteTelemetry::remainingTravelTime() const {
    return tables().travelTimeFrom(currentPointIndex_);
}

std::optional<std::int64_t> ZVRouteTelemetry::indexOfLastTurnBehind() const {
    return tables().lastTurnFrom(currentPointIndex_);
}

double ZVRouteTelemetry::distanceFromLastTurnToNextTurn() const {
    const std::int64_t from = indexOfLastTurnBehind().value_or(0);
    const std::int64_t to = indexOfNextPointWithTurn().value_or(pointCount() - 1);
    return tables().distanceAlong(from, to);
}

std::shared_ptr<ZVPoint> ZVRouteTelemetry::lastPoint() const {
    return pointCount() > 0 ? route_->points().back() : nullptr;
}

bool ZVRouteTelemetry::isOnHighway() const {
    const auto index = indexOfLastTurnBehind();
    if (!index) {
        return false;
    }
    const auto& street = route_->points()[*index]->turn()->street();
    if (!street) {
        return false;
    }
    const auto function = street->function();
    return function == ZVStreet::ZVStreetFunction::highway ||
           function == ZVStreet::ZVStreetFunction::localhighway;
}

std::optional<std::int64_t> ZVRouteTelemetry::indexOfNextPointWithTurn() const {
    return tables().nextTurnFrom(currentPointIndex_);
}

bool ZVRouteTelemetry::hasArrived() const {
    const auto source = ZelvanoKit::locationManager();
    const auto location = source ? source->location() : nullptr;
    const auto last = lastPoint();
    return location && last && distance(*location, last->coordinate()) < arrivalDistance;
}

std::optional<double> ZVRouteTelemetry::remainingDistanceToPoint(std::int64_t index) const {
    const auto source = ZelvanoKit::locationManager();
    const auto location = source ? source->location() : nullptr;
    if (!location || !hasCurrentPoint()) {
        return std::nullopt;
    }
    return distance(*location, coordinateOfPoint(currentPointIndex_)) +
           tables().distanceAlong(currentPointIndex_, index);
}

void ZVRouteTelemetry::post(const std::string& name, UserInfo userInfo) {
    const std::shared_ptr<ZVRouteTelemetry> self = weak_from_this().lock();
    NotificationCenter::defaultCenter().post(name, self, std::move(userInfo));
}
