#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guidance/ZVPointUpdateRequest.h"
#include "guidance/ZVRouteUpdateRequest.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"

class ZVRealLocationManager;
class ZVRouteTelemetry;

// Collects tracking records while a route telemetry is followed with the device's location
// source, and sends them to the tracking service in batches. A telemetry that announces itself
// starts a collection under its route's identifier; the collection ends when that telemetry
// stops (rerouted, cancelled, concluded) or is released, and the end sends whatever is pending.
// While collecting, each change of the telemetry's current point records the point left behind,
// and fixes record the vehicle's position, spaced more than 5 s apart in fix time. Nothing is
// recorded while the simulated vehicle (or no source) is active. Used on the main thread.
class ZVUpdateManager : public std::enable_shared_from_this<ZVUpdateManager> {
public:
    // A batch is sent when it reaches this many records, together with the other batch.
    inline static constexpr std::size_t pointBatchSize = 20;
    inline static constexpr std::size_t routeBatchSize = 40;
    // Seconds of fix time that a fix must lie beyond the last recorded one.
    inline static constexpr double routeUpdateSpacing = 5.0;

    // The process-wide manager, made on first use (from any thread) and kept for the process.
    static std::shared_ptr<ZVUpdateManager> shared();
    // A manager of its own, already listening for telemetries; shared() is one of these.
    static std::shared_ptr<ZVUpdateManager> make();
    ~ZVUpdateManager();
    ZVUpdateManager(const ZVUpdateManager&) = delete;
    ZVUpdateManager& operator=(const ZVUpdateManager&) = delete;

    // Observes the current-point, fix and stop notifications; calling it again adds nothing.
    void beginUpdating();
    // Removes those observations; the announcements stay observed.
    void stopUpdating();
    // Sends each pending batch that holds records. A batch is detached before it is posted, and
    // the outcome is not looked at: a failed batch is lost.
    void purge();

private:
    ZVUpdateManager();

    void telemetryInitializedHandler(const Notification& notification);
    void telemetryStoppedHandler(const Notification& notification);
    void pointChangeHandler(const Notification& notification);
    void locationUpdateHandler(const Notification& notification);

    void followReleaseOf(const ZVRouteTelemetry& telemetry);
    void telemetryReleased(std::uint64_t collection);
    void endCollection();
    // The active source when it is the device's (or derived from it), else null.
    static std::shared_ptr<ZVRealLocationManager> activeDeviceSource();

    std::shared_ptr<ZVPointUpdateRequest> pointUpdateRequest_;
    std::shared_ptr<ZVRouteUpdateRequest> routeUpdateRequest_;
    // Set while collecting.
    std::optional<std::string> currentRouteId_;
    Date routeUpdatePriorTimestamp_;
    // The telemetry collected for; its point changes alone are recorded.
    std::weak_ptr<ZVRouteTelemetry> telemetry_;
    // Numbers the collections, so that a release reported late cannot end a later collection.
    std::uint64_t collection_ = 0;
    NotificationCenter::Token releaseObservation_ = 0;
    std::vector<NotificationCenter::Token> updatingObservations_;
};
