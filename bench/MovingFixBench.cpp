#include <benchmark/benchmark.h>

#include <memory>

#include "bench/MovingFixes.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVVisualTurnIndicator.h"

namespace {

// The telemetry alone: matching, the point change and its notifications, the next-turn search.
void BM_TelemetryMovingFix(benchmark::State& state) {
    MovingFixes fixes(state, false);
    if (!fixes.ready()) {
        return;
    }
    for (auto _ : state) {
        fixes.next();
    }
    fixes.check();
}
BENCHMARK(BM_TelemetryMovingFix)->Apply(movingFixArguments);

// What a fix costs on the navigation screen: the telemetry, then the turn banner and the progress
// bar, each hearing the fix and pushing its values into its layer (starting the bars'
// animations), as they do there. Drawing the layers belongs to the display pass, not to the fix.
void BM_ScreenMovingFix(benchmark::State& state) {
    loadKitFontsOnce();
    // Made before the route is installed, as the screen makes them when its view loads.
    auto banner = ZVVisualTurnIndicator::create(kBannerFrame);
    auto progress = ZVRouteProgress::create(kProgressFrame);
    progress->setDestinationAddress("2510 Elm Street, Fresno, CA");
    MovingFixes(state, true).runWithMainLoopTurns();
}
BENCHMARK(BM_ScreenMovingFix)->Apply(movingFixArguments);

}  // namespace
