#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapView.h"
#include "platform/quartz/UIImage.h"
#include "tools/sandbox/SandboxServer.h"

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60;
const CGRect kScreen{0, 0, 390, 844};

// The sandbox, and a phone-sized map over its streets with every tile it shows cached.
class SandboxMap {
public:
    SandboxMap() {
        FileLocations::setCachesDirectory(cacheFolder_.string());
        sandbox_.start();
    }
    ~SandboxMap() {
        sandbox_.stop();
        FileLocations::setCachesDirectory("");
        std::filesystem::remove_all(cacheFolder_);
    }

    std::shared_ptr<MapView> map(double zoom, double direction) {
        auto map = std::make_shared<MapView>(
            kScreen, URL::parse(sandbox_.baseURL() + "/map-style.json?traffic=1"));
        RunLoop::main().runUntil([&] { return !map->style().isNull(); }, RunLoop::Seconds(10));
        auto origin = sandbox_.settings().gridOrigin;
        map->setCenterCoordinate({origin.latitude, origin.longitude}, zoom, false);
        map->setDirection(direction, false);
        map->snapshotImage(1);
        RunLoop::main().runUntil(
            [&] {
                map->snapshotImage(1);
                return map->tileFetchesUnderWay() == 0;
            },
            RunLoop::Seconds(10));
        return map;
    }

    // A drive snaking through the city and far beyond it: the same turns for every count, with
    // the points spread evenly along its legs.
    std::shared_ptr<MapPolyline> route(std::size_t points) const {
        auto origin = sandbox_.settings().gridOrigin;
        std::vector<CLLocationCoordinate2D> turns;
        for (int leg = 0; leg <= 60; ++leg) {
            double north = origin.latitude - 0.03 + leg * 0.001;
            turns.push_back({north, origin.longitude + (leg % 2 == 0 ? -0.2 : 0.2)});
        }
        std::vector<CLLocationCoordinate2D> coordinates;
        std::size_t perLeg = std::max<std::size_t>(1, points / (turns.size() - 1));
        for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
            for (std::size_t step = 0; step < perLeg; ++step) {
                double t = static_cast<double>(step) / perLeg;
                coordinates.push_back(
                    {turns[i].latitude + t * (turns[i + 1].latitude - turns[i].latitude),
                     turns[i].longitude + t * (turns[i + 1].longitude - turns[i].longitude)});
            }
        }
        coordinates.push_back(turns.back());
        return MapPolyline::polylineWithCoordinates(std::move(coordinates));
    }

private:
    std::filesystem::path cacheFolder_ =
        std::filesystem::temp_directory_path() / ("zv-map-bench-" + std::to_string(::getpid()));
    SandboxServer sandbox_;
};

double secondsFor(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One frame of the map at 2x, its tiles cached, against a 60 Hz frame: each iteration draws
// the map afresh, as a camera move does.
void BM_MapFrame(benchmark::State& state) {
    SandboxMap sandbox;
    auto map = sandbox.map(16, 30);
    double total = 0;
    for (auto _ : state) {
        total += secondsFor([&] {
            map->setNeedsDisplay();
            benchmark::DoNotOptimize(map->snapshotImage(2));
        });
    }
    state.counters["frame_over_60Hz_budget"] = total / state.iterations() / kFrameBudgetSeconds;
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

// The full screen's snapshot with a route of 1k, 10k and 100k points, as ratios to the 1k one.
void BM_MapSnapshotWithRoute(benchmark::State& state) {
    SandboxMap sandbox;
    std::vector<std::shared_ptr<MapView>> maps;
    for (std::size_t points : {1000, 10000, 100000}) {
        maps.push_back(sandbox.map(16, 0));
        maps.back()->addAnnotation(sandbox.route(points));
    }
    double seconds[3] = {0, 0, 0};
    for (auto _ : state) {
        for (std::size_t i = 0; i < maps.size(); ++i) {
            seconds[i] += secondsFor([&] {
                maps[i]->setNeedsDisplay();
                benchmark::DoNotOptimize(maps[i]->snapshotImage(2));
            });
        }
    }
    state.counters["ms_1k"] = seconds[0] / state.iterations() * 1000;
    state.counters["ratio_10k_to_1k"] = seconds[1] / seconds[0];
    state.counters["ratio_100k_to_1k"] = seconds[2] / seconds[0];
}
BENCHMARK(BM_MapSnapshotWithRoute)->Unit(benchmark::kMillisecond);

}  // namespace
