#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

#include "guidance/ZVLocationManager.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/quartz/CGGeometry.h"

class ZVRouteTelemetry;

// The navigation screen's bars: full width, 80 points high, at the top and at the bottom.
inline const CGRect kBannerFrame{0, 0, 375, 80};
inline const CGRect kProgressFrame{0, 587, 375, 80};
// The kit's fonts, registered once a process as start-up registers them, for the banner's text.
void loadKitFontsOnce();

// Posts the fixes it is given, as the kit's sources do, and answers the last as its location.
class BenchLocationSource : public ZVLocationManager {
public:
    std::shared_ptr<CLLocation> location() const override { return location_; }
    void deliver(CLLocationCoordinate2D coordinate);

private:
    std::shared_ptr<CLLocation> location_;
};

// How a benchmark's fixes reach the kit: the source made the active one, and how it gets a fix.
struct FixFeed {
    std::shared_ptr<ZVLocationManager> source;
    std::function<void(CLLocationCoordinate2D)> deliver;
};
// Through a BenchLocationSource.
FixFeed benchFeed();

// The main run loop's turns between fixes, taken outside the timing every so many fixes: they end
// the bars' animations that later pushes replaced and deliver the answers of refused uploads,
// which a benchmark loop would otherwise pile up. The bars are in no window: nothing is drawn.
class MainLoopTurns {
public:
    explicit MainLoopTurns(benchmark::State& state) : state_(state) {}
    void afterFix();

private:
    benchmark::State& state_;
    int fixes_ = 0;
};

// The route lengths and stretches the moving-fix benchmarks run over. Each run times as many
// fixes as fit in the stretch, each one a segment further on, so that every fix moves the
// current point.
inline constexpr int kMovingFixes = 300;
enum class RouteStretch : int { start, middle, end };
// points x turns (0 or 1) x stretch.
void routeStretchArguments(benchmark::internal::Benchmark* benchmark);
// The same, at a fixed count of fixes a run.
void movingFixArguments(benchmark::internal::Benchmark* benchmark);

// One run: a quiet telemetry on the straight route of the benchmark's arguments, followed with
// the feed's source active (and, with `onScreen`, made the facade's current telemetry), already
// driven to the first point of its stretch. Everything is put back at the end of the run.
class MovingFixes {
public:
    MovingFixes(benchmark::State& state, bool onScreen, FixFeed feed = benchFeed());
    ~MovingFixes();
    MovingFixes(const MovingFixes&) = delete;
    MovingFixes& operator=(const MovingFixes&) = delete;

    // Whether the telemetry reached the stretch; the run is skipped with an error when not.
    bool ready() const { return ready_; }
    // A fix in the middle of the segment after the current point.
    void next();
    // Reports an error unless every fix moved the current point on by one.
    void check();

    // The timed run, unless the stretch was not reached: a fix each iteration with the main
    // loop's turns between them, then the check.
    void runWithMainLoopTurns();

    const std::shared_ptr<ZVRouteTelemetry>& telemetry() const { return telemetry_; }

private:
    void driveTo(std::int64_t index);

    benchmark::State& state_;
    FixFeed feed_;
    std::shared_ptr<ZVRouteTelemetry> telemetry_;
    std::int64_t first_ = 0;
    std::int64_t fixes_ = 0;
    bool ready_ = false;
};
