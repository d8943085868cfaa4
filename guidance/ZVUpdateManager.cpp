#include "guidance/ZVUpdateManager.h"

#include <utility>

#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVUpdate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

namespace {

// The platform's distant past (the start of year 1), earlier than any fix.
const Date kDistantPast(-62135596800.0);

NotificationCenter& center() {
    return NotificationCenter::defaultCenter();
}

}  // namespace

std::shared_ptr<ZVUpdateManager> ZVUpdateManager::shared() {
    // Never destroyed: posts may still reach it while the process exits.
    static const auto* instance = new std::shared_ptr<ZVUpdateManager>(make());
    return *instance;
}

std::shared_ptr<ZVUpdateManager> ZVUpdateManager::make() {
    std::shared_ptr<ZVUpdateManager> manager(new ZVUpdateManager());
    center().addObserver(manager, &ZVUpdateManager::telemetryInitializedHandler,
                         ZVRouteTelemetryInitializedNotification);
    return manager;
}

ZVUpdateManager::ZVUpdateManager() : routeUpdatePriorTimestamp_(kDistantPast) {}

ZVUpdateManager::~ZVUpdateManager() {
    center().removeObserver(this);
}

void ZVUpdateManager::beginUpdating() {
    if (!updatingObservations_.empty()) {
        return;
    }
    const auto self = shared_from_this();
    updatingObservations_ = {
        center().addObserver(self, &ZVUpdateManager::pointChangeHandler,
                             ZVRouteTelemetryCurrentPointChangeNotification),
        center().addObserver(self, &ZVUpdateManager::locationUpdateHandler,
                             ZVLocationManagerDidUpdateLocationsNotification),
        center().addObserver(self, &ZVUpdateManager::telemetryStoppedHandler,
                             ZVRouteTelemetryReroutedNotification),
        center().addObserver(self, &ZVUpdateManager::telemetryStoppedHandler,
                             ZVRouteTelemetryCancelledNotification),
        center().addObserver(self, &ZVUpdateManager::telemetryStoppedHandler,
                             ZVRouteTelemetryConcludedNotification),
    };
}

void ZVUpdateManager::stopUpdating() {
    for (const auto token : updatingObservations_) {
        center().removeObserver(token);
    }
    updatingObservations_.clear();
}

void ZVUpdateManager::purge() {
    const auto ignoreAnswer = [](const std::shared_ptr<ZVUpdateResponse>&) {};
    if (pointUpdateRequest_ && !pointUpdateRequest_->pointUpdates().empty()) {
        ZVUpdate::post(std::exchange(pointUpdateRequest_, nullptr), ignoreAnswer);
    }
    if (routeUpdateRequest_ && !routeUpdateRequest_->routeUpdates().empty()) {
        ZVUpdate::post(std::exchange(routeUpdateRequest_, nullptr), ignoreAnswer);
    }
}

void ZVUpdateManager::telemetryInitializedHandler(const Notification& notification) {
    const auto telemetry = ZVRouteTelemetry::postedBy(notification);
    // A telemetry without a route has nothing to track.
    if (!telemetry || !telemetry->route()) {
        return;
    }
    currentRouteId_ = telemetry->route()->id();
    telemetry_ = telemetry;
    followReleaseOf(*telemetry);
    beginUpdating();
}

void ZVUpdateManager::telemetryStoppedHandler(const Notification&) {
    endCollection();
}

void ZVUpdateManager::followReleaseOf(const ZVRouteTelemetry& telemetry) {
    center().removeObserver(releaseObservation_);
    const std::uint64_t collection = ++collection_;
    const std::weak_ptr<ZVUpdateManager> weakSelf = shared_from_this();
    releaseObservation_ = center().addObserver(
        ZVRouteTelemetryReleasedNotification, &telemetry,
        [weakSelf, collection](const Notification&) {
            auto released = [weakSelf, collection] {
                if (auto self = weakSelf.lock()) {
                    self->telemetryReleased(collection);
                }
            };
            // A telemetry may be released on another thread; the manager lives on the main one.
            if (RunLoop::isMainThread()) {
                released();
            } else {
                DispatchQueue::main().async(std::move(released));
            }
        },
        this);
}

void ZVUpdateManager::telemetryReleased(std::uint64_t collection) {
    if (collection == collection_ && currentRouteId_) {
        endCollection();
    }
}

void ZVUpdateManager::endCollection() {
    currentRouteId_.reset();
    telemetry_.reset();
    center().removeObserver(releaseObservation_);
    releaseObservation_ = 0;
    stopUpdating();
    // Nothing of a finished drive waits for a later one.
    purge();
}

std::shared_ptr<ZVRealLocationManager> ZVUpdateManager::activeDeviceSource() {
    return std::dynamic_pointer_cast<ZVRealLocationManager>(ZelvanoKit::locationManager());
}

void ZVUpdateManager::pointChangeHandler(const Notification& notification) {
    if (!currentRouteId_) {
        return;
    }
    const auto source = activeDeviceSource();
    const auto telemetry = ZVRouteTelemetry::postedBy(notification);
    if (!source || !telemetry || telemetry != telemetry_.lock() || !telemetry->route()) {
        return;
    }
    const auto* from =
        notification.userInfoValue<std::int64_t>(ZVRouteTelemetryUserInfoFromPointIndex);
    const auto& points = telemetry->route()->points();
    if (from == nullptr || *from < 0 || *from >= static_cast<std::int64_t>(points.size())) {
        return;
    }
    const auto& point = points[static_cast<std::size_t>(*from)];
    const auto node = point->node();
    const auto edge = point->edge();
    const auto fix = source->location();
    if (!node || !edge || !fix) {
        return;
    }
    if (!pointUpdateRequest_) {
        pointUpdateRequest_ = std::make_shared<ZVPointUpdateRequest>();
    }
    pointUpdateRequest_->appendPointUpdate(
        {*currentRouteId_, *from, *node, *edge, fix->horizontalAccuracy(), Date::now()});
    if (pointUpdateRequest_->pointUpdates().size() >= pointBatchSize) {
        purge();
    }
}

void ZVUpdateManager::locationUpdateHandler(const Notification& notification) {
    if (!currentRouteId_ || !activeDeviceSource()) {
        return;
    }
    const auto* fix = notification.userInfoValue<std::shared_ptr<CLLocation>>(
        ZVLocationManagerUserInfoLocationKey);
    if (fix == nullptr || !*fix) {
        return;
    }
    const CLLocation& location = **fix;
    // A fix that is not later by more than the spacing, or whose time is not a number, is skipped.
    if (!(location.timestamp().timeIntervalSince(routeUpdatePriorTimestamp_) >
          routeUpdateSpacing)) {
        return;
    }
    routeUpdatePriorTimestamp_ = location.timestamp();
    if (!routeUpdateRequest_) {
        routeUpdateRequest_ = std::make_shared<ZVRouteUpdateRequest>();
    }
    routeUpdateRequest_->appendRouteUpdate({*currentRouteId_, location.speed(),
                                            location.timestamp(), location.coordinate(),
                                            location.course(), location.horizontalAccuracy()});
    if (routeUpdateRequest_->routeUpdates().size() >= routeBatchSize) {
        purge();
    }
}
