#include <benchmark/benchmark.h>

#include <chrono>

#include "drawing/UIFontRegistration.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/UIGraphics.h"

namespace {

constexpr CGFloat kScreenScale = 3;
const CGSize kScreen{414, 896};
const CGRect kButton{26, 23, 300, 50};

// Seconds to draw the shadowed stop button once into a new image context of the size.
double drawStopButton(CGSize contextSize) {
    UIGraphicsBeginImageContextWithOptions(contextSize, false, kScreenScale);
    auto start = std::chrono::steady_clock::now();
    ZelvanoStyleKit::drawStopNavigationButton(kButton, false);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    UIGraphicsEndImageContext();
    return elapsed.count();
}

// The stop button's text and icon carry blurred shadows. Drawn into a full-screen context at
// 3x, as a host's view would, against a context of the button's own bounds: the ratio stays
// near 1 when only the drawn ink is blurred.
void BM_ShadowedButtonFullScreenOverOwnBounds(benchmark::State& state) {
    static const bool registered = (registerFontWithFilenameString("Lato-Bold"), true);
    benchmark::DoNotOptimize(registered);
    double ownBounds = 0;
    double fullScreen = 0;
    for (auto _ : state) {
        ownBounds += drawStopButton({kButton.maxX() + 1, kButton.maxY() + 1});
        fullScreen += drawStopButton(kScreen);
    }
    auto iterations = static_cast<double>(state.iterations());
    state.counters["ownBoundsMs"] = ownBounds / iterations * 1000;
    state.counters["fullScreenMs"] = fullScreen / iterations * 1000;
    state.counters["ratio"] = fullScreen / ownBounds;
}

BENCHMARK(BM_ShadowedButtonFullScreenOverOwnBounds)->Unit(benchmark::kMillisecond);

}  // namespace
