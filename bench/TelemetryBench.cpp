#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVRouteTelemetrySpeaker.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSONValue.h"
#include "routing/ZVRoute.h"

namespace {

constexpr int kRoutePoints = 10000;
// About 11 m between points, northward.
constexpr double kSpacingDegrees = 1e-4;

CLLocationCoordinate2D pointAt(double index) {
    return {34.0 + index * kSpacingDegrees, -118.0};
}

// A route with a turn and a prompt every tenth point.
std::shared_ptr<ZVRoute> longRoute() {
    nlohmann::json points = nlohmann::json::array();
    for (int index = 0; index < kRoutePoints; ++index) {
        const auto coordinate = pointAt(index);
        nlohmann::json point = {{"lat", coordinate.latitude},
                                {"lon", coordinate.longitude},
                                {"t", 1.5},
                                {"node", index},
                                {"edge", index}};
        if (index % 10 == 0) {
            point["turn"] = {{"dir", "left"}, {"st", {{"name", "Main St"}, {"func", "arterial"}}}};
            point["say"] = {"Turn left onto Main St"};
        }
        points.push_back(point);
    }
    return std::make_shared<ZVRoute>(JSONValue(nlohmann::json{{"points", points}}));
}

class QuietSpeaker : public ZVRouteTelemetrySpeaker {
public:
    void preloadAudio(const ZVRoute&) override {}
    void say(const std::string&) override {}
};

class BenchSource : public ZVLocationManager {
public:
    std::shared_ptr<CLLocation> location() const override { return location_; }
    void deliver(CLLocationCoordinate2D coordinate) {
        location_ = std::make_shared<CLLocation>(coordinate, 0, 5, -1, 0, 12, Date::now());
        postLocation(location_);
    }

private:
    std::shared_ptr<CLLocation> location_;
};

// One fix through the telemetry, on the segment ending at the benchmark's point index: the
// telemetry is first driven there, then every iteration reports the same position on it.
void BM_TelemetryFix(benchmark::State& state) {
    const auto target = static_cast<std::int64_t>(state.range(0));
    ZVRouteTelemetry::setSpeaker(std::make_shared<QuietSpeaker>());
    auto source = std::make_shared<BenchSource>();
    ZelvanoKit::setLocationManager(source);
    auto telemetry = ZVRouteTelemetry::create(longRoute());
    for (std::int64_t index = 1; index <= target; ++index) {
        source->deliver(pointAt(static_cast<double>(index) - 0.5));
    }
    if (telemetry->currentPointIndex() != target) {
        state.SkipWithError("the telemetry did not reach the point");
        return;
    }
    const auto onSegment = pointAt(static_cast<double>(target) - 0.25);
    for (auto _ : state) {
        source->deliver(onSegment);
    }
    benchmark::DoNotOptimize(telemetry->status());
    ZelvanoKit::setLocationManager(nullptr);
    ZVRouteTelemetry::setSpeaker(nullptr);
}

// At the start of the route and near its end.
BENCHMARK(BM_TelemetryFix)->Arg(1)->Arg(kRoutePoints - 5);

}  // namespace
