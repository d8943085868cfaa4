#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/MovingFixes.h"
#include "core/ZelvanoKit.h"
#include "interface/ZVVisualTurnIndicator.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/UIFont.h"

namespace {

// More street names than the text layer keeps laid out, so that cycling through them measures
// each one afresh, as a map scrolled to new labels does.
constexpr int kStreetNames = 2000;

std::vector<std::string> streetNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kStreetNames; ++i) {
        names.push_back(std::to_string(i + 1) + "th Avenue North");
    }
    return names;
}

// The one-line size of a street name in the banner's font: the same name over and over (arg 0),
// as on every fix, or a different one each time (arg 1).
void BM_StreetNameMeasure(benchmark::State& state) {
    loadKitFontsOnce();
    NSStringAttributes attributes;
    attributes.font = UIFont::fontWithName(LatoBold, ZVVisualTurnIndicator::streetFontSize);
    if (!attributes.font) {
        state.SkipWithError("the kit's fonts are not registered");
        return;
    }
    const std::vector<std::string> names = streetNames();
    const bool distinct = state.range(0) != 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& name = names[distinct ? next++ % names.size() : 0];
        benchmark::DoNotOptimize(sizeWithAttributes(name, attributes));
    }
}
BENCHMARK(BM_StreetNameMeasure)->ArgName("distinct")->Arg(0)->Arg(1);

}  // namespace
