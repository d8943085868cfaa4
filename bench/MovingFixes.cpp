#include "bench/MovingFixes.h"

#include <algorithm>

#include "bench/QuietSpeaker.h"
#include "bench/StraightRoute.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Fixes stop this many points short of the end, outside the 75 m in which the route concludes.
constexpr std::int64_t kArrivalPoints = 10;
// Fixes between two turns of the main run loop.
constexpr int kFixesAPass = 50;
// The search window reaches four points ahead of the current point.
constexpr std::int64_t kPointsAFix = 4;

std::int64_t firstPointOf(RouteStretch stretch, std::int64_t pointCount) {
    switch (stretch) {
        case RouteStretch::start:
            return 1;
        case RouteStretch::middle:
            return pointCount / 2 - kMovingFixes / 2;
        case RouteStretch::end:
            return pointCount - kArrivalPoints - kMovingFixes;
    }
    return 1;
}

}  // namespace

void loadKitFontsOnce() {
    static const bool loaded = [] {
        ZelvanoKit::loadFonts();
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
}

void MainLoopTurns::afterFix() {
    if (++fixes_ % kFixesAPass != 0) {
        return;
    }
    state_.PauseTiming();
    RunLoop::main().runUntil([] { return false; }, RunLoop::Seconds(0));
    state_.ResumeTiming();
}

void BenchLocationSource::deliver(CLLocationCoordinate2D coordinate) {
    location_ = std::make_shared<CLLocation>(coordinate, 0, 5, -1, 0, 12, Date::now());
    postLocation(location_);
}

void routeStretchArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"points", "turns", "stretch"})
        ->ArgsProduct({{1000, 10000, 100000}, {0, 1}, {0, 1, 2}})
        ->Unit(benchmark::kMicrosecond);
}

FixFeed benchFeed() {
    auto source = std::make_shared<BenchLocationSource>();
    return {source, [source](CLLocationCoordinate2D coordinate) { source->deliver(coordinate); }};
}

void movingFixArguments(benchmark::internal::Benchmark* benchmark) {
    routeStretchArguments(benchmark);
    benchmark->Iterations(kMovingFixes);
}

MovingFixes::MovingFixes(benchmark::State& state, bool onScreen, FixFeed feed)
    : state_(state), feed_(std::move(feed)) {
    const auto pointCount = static_cast<int>(state.range(0));
    const auto stretch = static_cast<RouteStretch>(state.range(2));
    first_ = firstPointOf(stretch, pointCount);
    ZVRouteTelemetry::setSpeaker(std::make_shared<QuietSpeaker>());
    ZelvanoKit::setLocationManager(feed_.source);
    telemetry_ = ZVRouteTelemetry::create(straightRoute(pointCount, state.range(1) != 0));
    driveTo(first_);
    ready_ = telemetry_->currentPointIndex() == first_;
    if (!ready_) {
        state.SkipWithError("the telemetry did not reach the stretch");
        return;
    }
    if (onScreen) {
        ZelvanoKit::setCurrentRouteTelemetry(telemetry_);
    }
}

MovingFixes::~MovingFixes() {
    ZelvanoKit::setCurrentRouteTelemetry(nullptr);
    telemetry_.reset();
    ZelvanoKit::setLocationManager(nullptr);
    ZVRouteTelemetry::setSpeaker(nullptr);
}

void MovingFixes::driveTo(std::int64_t index) {
    while (telemetry_->currentPointIndex() < index) {
        const std::int64_t target = std::min(telemetry_->currentPointIndex() + kPointsAFix, index);
        const std::int64_t before = telemetry_->currentPointIndex();
        feed_.deliver(straightRoutePoint(static_cast<double>(target) - 0.5));
        if (telemetry_->currentPointIndex() == before) {
            return;
        }
    }
}

void MovingFixes::next() {
    const auto segmentEnd = static_cast<double>(first_ + ++fixes_);
    feed_.deliver(straightRoutePoint(segmentEnd - 0.5));
}

void MovingFixes::check() {
    if (telemetry_->currentPointIndex() != first_ + fixes_ ||
        telemetry_->status() != ZVRouteTelemetryStatus::started) {
        state_.SkipWithError("a fix did not move the current point on");
    }
}

void MovingFixes::runWithMainLoopTurns() {
    if (!ready_) {
        return;
    }
    MainLoopTurns turns(state_);
    for (auto _ : state_) {
        next();
        turns.afterFix();
    }
    check();
}
