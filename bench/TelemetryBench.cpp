#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/MovingFixes.h"
#include "bench/QuietSpeaker.h"
#include "bench/StraightRoute.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "routing/ZVRoute.h"

namespace {

// One fix through the telemetry, on the segment ending at the benchmark's point index: the
// telemetry is first driven there, then every iteration reports the same position on it.
void BM_TelemetryFix(benchmark::State& state) {
    const auto target = static_cast<std::int64_t>(state.range(0));
    ZVRouteTelemetry::setSpeaker(std::make_shared<QuietSpeaker>());
    auto source = std::make_shared<BenchLocationSource>();
    ZelvanoKit::setLocationManager(source);
    auto telemetry = ZVRouteTelemetry::create(straightRoute(true));
    for (std::int64_t index = 1; index <= target; ++index) {
        source->deliver(straightRoutePoint(static_cast<double>(index) - 0.5));
    }
    if (telemetry->currentPointIndex() != target) {
        state.SkipWithError("the telemetry did not reach the point");
        return;
    }
    const auto onSegment = straightRoutePoint(static_cast<double>(target) - 0.25);
    for (auto _ : state) {
        source->deliver(onSegment);
    }
    benchmark::DoNotOptimize(telemetry->status());
    ZelvanoKit::setLocationManager(nullptr);
    ZVRouteTelemetry::setSpeaker(nullptr);
}

// At the start of the route and near its end.
BENCHMARK(BM_TelemetryFix)->Arg(1)->Arg(kStraightRoutePoints - 5);

}  // namespace
