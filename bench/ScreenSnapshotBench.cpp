#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/MovingFixes.h"
#include "bench/QuietSpeaker.h"
#include "bench/StraightRoute.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "interface/ZVStyledMapView.h"
#include "interface/ZVViewController.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "tools/sandbox/SandboxServer.h"

namespace {

// The drive has reached this point of the route when the screen is drawn; the map looks at it,
// near the route's start, where the sandbox lays its grid.
constexpr int kShownPoint = 20;
// Points a fix moves the drive on, within the telemetry's search window.
constexpr int kPointsAFix = 4;
// Snapshots timed for each screen in a round.
constexpr int kSnapshotsAScreen = 10;

// The sandbox's streets laid where the straight route starts, serving the kit's map styles, with
// a quiet speaker, a bench location source and a fresh tile cache for the run.
class ScreenSandbox {
public:
    ScreenSandbox() : sandbox_(settings()) {
        // The styled map view's own location services must find no gpsd.
        setenv("ZELVANO_GPSD_HOST", "127.0.0.1", 1);
        setenv("ZELVANO_GPSD_PORT", "9", 1);
        FileLocations::setCachesDirectory(cacheFolder_.string());
        sandbox_.start();
        ZelvanoKit::setMapStyleServer(sandbox_.baseURL());
        ZVRouteTelemetry::setSpeaker(std::make_shared<QuietSpeaker>());
        ZelvanoKit::setLocationManager(feed_.source);
        loadKitFontsOnce();
    }
    ~ScreenSandbox() {
        ZelvanoKit::setCurrentRouteTelemetry(nullptr);
        ZelvanoKit::setLocationManager(nullptr);
        ZVRouteTelemetry::setSpeaker(nullptr);
        ZelvanoKit::setMapStyleServer(previousMapStyleServer_);
        sandbox_.stop();
        FileLocations::setCachesDirectory("");
        std::filesystem::remove_all(cacheFolder_);
        unsetenv("ZELVANO_GPSD_HOST");
        unsetenv("ZELVANO_GPSD_PORT");
    }

    const FixFeed& feed() const { return feed_; }

private:
    static SandboxSettings settings() {
        SandboxSettings settings;
        const auto start = straightRoutePoint(0);
        settings.gridOrigin = {start.latitude, start.longitude};
        return settings;
    }

    std::filesystem::path cacheFolder_ =
        std::filesystem::temp_directory_path() / ("zv-screen-bench-" + std::to_string(::getpid()));
    SandboxServer sandbox_;
    FixFeed feed_ = benchFeed();
    std::string previousMapStyleServer_ = ZelvanoKit::mapStyleServer();
};

// The navigation screen as a host shows it: pushed on a navigation controller in a window of the
// screen's size, its route installed and driven along to the shown point (so the banner and the
// progress bar show the drive's values), and every map tile it shows cached.
class HostedScreen {
public:
    HostedScreen(int routePoints, const FixFeed& feed)
        : window_(std::make_shared<UIWindow>(UIScreen::mainScreen().bounds())) {
        const CGRect bounds = UIScreen::mainScreen().bounds();
        NSCoder coder(JSONValue(nlohmann::json{
            {"view", {{"class", "UIView"}, {"frame", {0, 0, bounds.width(), bounds.height()}}}}}));
        screen_ = ZVViewController::create(coder);
        screen_->setRoute(straightRoute(routePoints, true));
        navigation_ =
            std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        navigation_->pushViewController(screen_, false);
        // Laid out as the display shows it, before the fixes come.
        window_->snapshot();
        for (int point = 1; point <= kShownPoint; point += kPointsAFix) {
            feed.deliver(straightRoutePoint(point - 0.5));
        }
        settle();
    }
    ~HostedScreen() {
        window_->setRootViewController(nullptr);
        window_->setHidden(true);
    }
    HostedScreen(const HostedScreen&) = delete;
    HostedScreen& operator=(const HostedScreen&) = delete;

    // Every layer of the window drawn afresh, as after a change that touches the whole screen.
    std::shared_ptr<UIImage> redrawnSnapshot() {
        markForDisplay(*window_->layer());
        return window_->snapshot();
    }

private:
    void settle() {
        const auto& map = screen_->mapview();
        RunLoop::main().runUntil([&] { return !map->style().isNull(); }, RunLoop::Seconds(10));
        map->setCenterCoordinate(straightRoutePoint(kShownPoint),
                                 ZVViewController::recenteringZoomLevel, false);
        window_->snapshot();
        RunLoop::main().runUntil(
            [&] {
                window_->snapshot();
                return map->tileFetchesUnderWay() == 0;
            },
            RunLoop::Seconds(10));
        // The fixes' animations of the bars end, so every screen is timed at rest.
        RunLoop::main().runUntil(
            [&] {
                window_->snapshot();
                return !animating(*window_->layer());
            },
            RunLoop::Seconds(10));
    }

    static bool animating(const CALayer& layer) {
        if (!layer.animationKeys().empty()) {
            return true;
        }
        for (const auto& sublayer : layer.sublayers()) {
            if (animating(*sublayer)) {
                return true;
            }
        }
        return false;
    }

    static void markForDisplay(CALayer& layer) {
        layer.setNeedsDisplay();
        for (const auto& sublayer : layer.sublayers()) {
            markForDisplay(*sublayer);
        }
    }

    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UINavigationController> navigation_;
    std::shared_ptr<ZVViewController> screen_;
};

// The whole screen's snapshot with a route of 1k, 10k and 100k points, as ratios to the 1k one.
// The bars show the current telemetry's values, and every fix reaches every screen's bars: so one
// screen is hosted at a time, each in turn for every round.
void BM_ScreenSnapshotWithRoute(benchmark::State& state) {
    ScreenSandbox sandbox;
    const int routePoints[] = {1000, 10000, 100000};
    double seconds[3] = {0, 0, 0};
    for (auto _ : state) {
        for (std::size_t i = 0; i < std::size(routePoints); ++i) {
            state.PauseTiming();
            auto screen = std::make_unique<HostedScreen>(routePoints[i], sandbox.feed());
            state.ResumeTiming();
            for (int snapshot = 0; snapshot < kSnapshotsAScreen; ++snapshot) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(screen->redrawnSnapshot());
                seconds[i] +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            state.PauseTiming();
            screen.reset();
            RunLoop::main().runUntil([] { return false; }, RunLoop::Seconds(0));
            state.ResumeTiming();
        }
    }
    const double snapshots = static_cast<double>(state.iterations()) * kSnapshotsAScreen;
    state.counters["ms_1k"] = seconds[0] / snapshots * 1000;
    state.counters["ms_100k"] = seconds[2] / snapshots * 1000;
    state.counters["ratio_10k_to_1k"] = seconds[1] / seconds[0];
    state.counters["ratio_100k_to_1k"] = seconds[2] / seconds[0];
}
BENCHMARK(BM_ScreenSnapshotWithRoute)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
