#pragma once

// Where a route telemetry stands with its route. Only the telemetry writes it; nothing in the
// kit enters rerouted or cancelled.
enum class ZVRouteTelemetryStatus {
    initial,
    proceedingToRoute,
    started,
    offRoute,
    rerouting,
    rerouted,
    cancelled,
    concluded,
};

// The statuses in which a telemetry ignores every fix.
inline bool isFinal(ZVRouteTelemetryStatus status) {
    return status == ZVRouteTelemetryStatus::rerouting ||
           status == ZVRouteTelemetryStatus::rerouted ||
           status == ZVRouteTelemetryStatus::cancelled ||
           status == ZVRouteTelemetryStatus::concluded;
}
