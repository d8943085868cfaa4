#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/MovingFixes.h"
#include "bench/QuietSpeaker.h"
#include "bench/StraightRoute.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVUpdateManager.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "routing/ZVRoute.h"

namespace {

// Fix times this far apart make every fix a route record.
constexpr double kFixInterval = 6.0;

// Hands fixes to the device source as the platform does, so that it posts them.
class DeviceFeed {
public:
    explicit DeviceFeed(std::shared_ptr<ZVRealLocationManager> source)
        : source_(std::move(source)) {}

    void deliver(CLLocationCoordinate2D coordinate) {
        time_ += kFixInterval;
        source_->locationManager(
            source_->platformManager(),
            {std::make_shared<CLLocation>(coordinate, 0, 5, -1, 0, 12, Date(time_))});
    }

private:
    std::shared_ptr<ZVRealLocationManager> source_;
    double time_ = Date::now().timeIntervalSince1970();
};

// The refused batches' answers.
void drainMainQueue() {
    RunLoop::main().runUntil([] { return false; }, RunLoop::Seconds(0));
}

// One fix from the device source while the update manager collects for a telemetry that follows
// the route at the benchmark's point index. Every fix is a route record, so every fortieth sends
// a batch (no update root is configured: the batch is refused without traffic).
void BM_UpdateManagerFix(benchmark::State& state) {
    const auto target = static_cast<std::int64_t>(state.range(0));
    ZVRouteTelemetry::setSpeaker(std::make_shared<QuietSpeaker>());
    auto source = ZVRealLocationManager::create();
    ZelvanoKit::setLocationManager(source);
    auto manager = ZVUpdateManager::make();
    auto telemetry = ZVRouteTelemetry::create(straightRoute(false));
    DeviceFeed feed(source);
    for (std::int64_t index = 1; index <= target; ++index) {
        feed.deliver(straightRoutePoint(static_cast<double>(index) - 0.5));
    }
    if (telemetry->currentPointIndex() != target) {
        state.SkipWithError("the telemetry did not reach the point");
        return;
    }
    drainMainQueue();
    const auto onSegment = straightRoutePoint(static_cast<double>(target) - 0.25);
    for (auto _ : state) {
        feed.deliver(onSegment);
    }
    benchmark::DoNotOptimize(telemetry->status());
    telemetry.reset();
    manager.reset();
    ZelvanoKit::setLocationManager(nullptr);
    ZVRouteTelemetry::setSpeaker(nullptr);
    drainMainQueue();
}

// At the start of the route and near its end.
BENCHMARK(BM_UpdateManagerFix)->Arg(1)->Arg(kStraightRoutePoints - 5);

// A moving fix from the device source while the update manager collects: every fix moves the
// current point, so it makes a point record as well as a route record, and every twentieth sends
// both batches.
void BM_UpdateManagerMovingFix(benchmark::State& state) {
    auto source = ZVRealLocationManager::create();
    auto device = std::make_shared<DeviceFeed>(source);
    auto manager = ZVUpdateManager::make();
    MovingFixes(state, false,
                {source, [device](CLLocationCoordinate2D at) { device->deliver(at); }})
        .runWithMainLoopTurns();
    manager.reset();
    drainMainQueue();
}
BENCHMARK(BM_UpdateManagerMovingFix)->Apply(movingFixArguments);

}  // namespace
