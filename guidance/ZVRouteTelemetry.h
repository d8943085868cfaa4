#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "guidance/ZVPointIndexShortestDistance.h"
#include "guidance/ZVRouteTelemetrySpeaker.h"
#include "guidance/ZVRouteTelemetryStatus.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "routing/ZVRoute.h"

class ZVRoutePointTables;

// Posted on the default centre with the telemetry as object (its ZVRouteTelemetry pointer).
inline const std::string ZVRouteTelemetryInitializedNotification =
    "ZVRouteTelemetryInitializedNotification";
inline const std::string ZVRouteTelemetryStartedNotification =
    "ZVRouteTelemetryStartedNotification";
inline const std::string ZVRouteTelemetryOffRouteNotification =
    "ZVRouteTelemetryOffRouteNotification";
inline const std::string ZVRouteTelemetryProceedingToRouteNotification =
    "ZVRouteTelemetryProceedingToRouteNotification";
inline const std::string ZVRouteTelemetryReroutingNotification =
    "ZVRouteTelemetryReroutingNotification";
// Never posted by the telemetry; observers may still listen for them.
inline const std::string ZVRouteTelemetryReroutedNotification =
    "ZVRouteTelemetryReroutedNotification";
inline const std::string ZVRouteTelemetryCancelledNotification =
    "ZVRouteTelemetryCancelledNotification";
inline const std::string ZVRouteTelemetryConcludedNotification =
    "ZVRouteTelemetryConcludedNotification";
// userInfo: ZVRouteTelemetryUserInfoFromPointIndex -> the old index, ..ToPointIndex -> the new
// one, both std::int64_t.
inline const std::string ZVRouteTelemetryCurrentPointChangeNotification =
    "ZVRouteTelemetryCurrentPointChangeNotification";
// userInfo: ZVRouteTelemetryUserInfoTurnPointIndex -> the new next-turn index (std::int64_t).
inline const std::string ZVRouteTelemetryNextTurnChangeNotification =
    "ZVRouteTelemetryNextTurnChangeNotification";
// Posted from the destructor, on the releasing thread, when a telemetry is released: whoever
// follows one telemetry learns that it is gone (observe it with that telemetry as sender). The
// object only identifies the telemetry (same pointer as its other posts) and owns nothing: it
// must not be used. No userInfo.
inline const std::string ZVRouteTelemetryReleasedNotification =
    "ZVRouteTelemetryReleasedNotification";

inline const std::string ZVRouteTelemetryUserInfoFromPointIndex = "userInfoFromPointIndex";
inline const std::string ZVRouteTelemetryUserInfoToPointIndex = "userInfoToPointIndex";
inline const std::string ZVRouteTelemetryUserInfoTurnPointIndex = "userInfoTurnPointIndex";

// Follows one route: matches every location fix to the nearest segment in a small window around
// the current point (the end of the segment last matched, the point the vehicle heads for),
// keeps the status, speaks the prompts of each point the vehicle heads for, detects arrival on
// the final segment and posts all of it. Everything happens on the main thread, inside the
// location source's post. Every derived value is a look-up in the route's shared tables, so a fix
// costs the same on a route of any length.
class ZVRouteTelemetry : public std::enable_shared_from_this<ZVRouteTelemetry> {
public:
    inline static constexpr double offRouteDistance = 40.0;
    inline static constexpr double offRouteAccuracy = 40.0;
    inline static constexpr double offRouteGrowth = 20.0;
    inline static constexpr double reroutingSpeed = 3.0;
    inline static constexpr double arrivalDistance = 75.0;
    // Candidates reach this many points behind and (excluded) ahead of the current point.
    inline static constexpr std::int64_t searchWindow = 5;

    // Posts ZVRouteTelemetryInitializedNotification, preloads the route's prompts and starts
    // observing fixes from any sender. A null route is followed as a route without points.
    static std::shared_ptr<ZVRouteTelemetry> create(std::shared_ptr<ZVRoute> route);
    ~ZVRouteTelemetry();
    ZVRouteTelemetry(const ZVRouteTelemetry&) = delete;
    ZVRouteTelemetry& operator=(const ZVRouteTelemetry&) = delete;

    // The live telemetry that is the object of a notification, else null (also for the
    // released notification).
    static std::shared_ptr<ZVRouteTelemetry> postedBy(const Notification& notification);

    // How telemetries speak; nullptr puts the voice prompt speaker back.
    static void setSpeaker(std::shared_ptr<ZVRouteTelemetrySpeaker> speaker);

    ZVRouteTelemetryStatus status() const { return status_; }
    const std::shared_ptr<ZVRoute>& route() const { return route_; }
    std::int64_t currentPointIndex() const { return currentPointIndex_; }
    std::int64_t priorPointIndex() const { return priorPointIndex_; }
    Date startTime() const { return startTime_; }

    std::int64_t pointCount() const;
    // Whether the current point is a point of the route.
    bool hasCurrentPoint() const;
    // (0, 0) for an index outside the route, as for a point without a numeric coordinate.
    CLLocationCoordinate2D coordinateOfPoint(std::int64_t index) const;

    // Derived values, read from the route's tables on every read.
    // Seconds: the travel times from the current point to the last, the current one included.
    double remainingTravelTime() const;
    // Metres along the route from the last turn behind (or the start) to the next turn (or the
    // end).
    double distanceFromLastTurnToNextTurn() const;
    std::shared_ptr<ZVPoint> lastPoint() const;
    // Whether the last turn behind led onto a highway.
    bool isOnHighway() const;
    std::optional<std::int64_t> indexOfNextPointWithTurn() const;
    // Whether the active source's location is within arrivalDistance of the last point.
    bool hasArrived() const;
    // Metres from the active source's location to the current point, then along the route to the
    // point at the index (an index past the last point counts as the last).
    std::optional<double> remainingDistanceToPoint(std::int64_t index) const;

    // The observer of ZVLocationManagerDidUpdateLocationsNotification.
    void didUpdateLocationsHandler(const Notification& notification);

private:
    explicit ZVRouteTelemetry(std::shared_ptr<ZVRoute> route);

    bool accepts(const CLLocation& fix) const;
    void follow(const CLLocation& fix);
    bool isOffRoute(const CLLocation& fix, const ZVPointIndexShortestDistance& nearest,
                    double distanceToCurrentPoint) const;
    ZVPointIndexShortestDistance shortestDistance(CLLocationCoordinate2D coordinate) const;
    bool isCandidate(std::int64_t segmentEnd, bool nearestAtSegmentStart) const;
    void rerouteOrProceed(double speed, double distanceFromStartingPoint);
    void setStatus(ZVRouteTelemetryStatus status);
    void setCurrentPointIndex(std::int64_t index);
    void speakPrompts(std::int64_t index) const;
    void announceNextTurn();
    std::optional<std::int64_t> indexOfLastTurnBehind() const;
    bool hasPoint(std::int64_t index) const;
    const ZVRoutePointTables& tables() const;
    // A route that ends where it starts, while the vehicle has not left that start: its final
    // segment ends where the vehicle stands, so it neither takes the vehicle nor concludes.
    bool awaitsDeparture() const { return isRoundTrip_ && !hasLeftStart_; }
    void post(const std::string& name, UserInfo userInfo = {});

    ZVRouteTelemetryStatus status_ = ZVRouteTelemetryStatus::initial;
    std::shared_ptr<ZVRoute> route_;
    std::int64_t priorPointIndex_ = 0;
    std::int64_t priorNextTurnIndex_ = 0;
    std::int64_t currentPointIndex_ = 0;
    Date startTime_;
    double previousDistanceToNextPoint_ = std::numeric_limits<double>::max();
    std::shared_ptr<CLLocation> startingPoint_;
    std::optional<double> distanceFromStartingPointToFirstRoutePoint_;
    bool isRoundTrip_ = false;
    // Whether the current point has once moved on from a segment it was on to a later one, that
    // is past the first segment (a first fix that jumps ahead from the start does not count).
    bool hasLeftStart_ = false;
    NotificationCenter::Token observation_ = 0;
};
