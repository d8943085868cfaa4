#include <benchmark/benchmark.h>

#include <memory>

#include "bench/MovingFixes.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVVisualTurnIndicator.h"

namespace {

// One push of a live display's values into its layer, with the telemetry at the first point of
// the benchmark's stretch: what each bar adds to a fix on the screen.
template <typename View>
void pushValues(benchmark::State& state, CGRect frame) {
    loadKitFontsOnce();
    auto view = View::create(frame);
    MovingFixes fixes(state, true);
    if (!fixes.ready()) {
        return;
    }
    MainLoopTurns turns(state);
    for (auto _ : state) {
        view->setNeedsDisplay();
        turns.afterFix();
    }
}

void BM_TurnBannerPush(benchmark::State& state) {
    pushValues<ZVVisualTurnIndicator>(state, kBannerFrame);
}
BENCHMARK(BM_TurnBannerPush)->Apply(routeStretchArguments);

void BM_ProgressBarPush(benchmark::State& state) {
    pushValues<ZVRouteProgress>(state, kProgressFrame);
}
BENCHMARK(BM_ProgressBarPush)->Apply(routeStretchArguments);

}  // namespace
