#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "routing/ZVMultiRoute.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVMultiRouteResponse.h"

namespace {

constexpr int kSegments = 4;
constexpr int kPointsPerSegment = 2500;

// A manoeuvre every 25 points, a prompt every 50, as a city drive has them.
nlohmann::json point(int index) {
    nlohmann::json point = {
        {"lat", 34.05 + index * 1e-5}, {"lon", -118.25 - index * 1e-5}, {"t", 2.5}, {"d", 0.0125},
        {"node", 100000 + index},      {"edge", 200000 + index}};
    if (index % 50 == 0) {
        point["say"] = {"In 500 feet, turn right onto Main Street", "Turn right onto Main Street"};
    }
    if (index % 25 == 0) {
        point["turn"] = {{"dir", "right"},
                         {"instruct", "Turn right onto Main Street"},
                         {"st",
                          {{"name", "Main Street"},
                           {"func", "arterial"},
                           {"dir", "north"},
                           {"hwy", {{"number", 101}, {"dir", "US"}}}}}};
    }
    return point;
}

const std::string& multiRouteBody() {
    static const std::string body = [] {
        nlohmann::json segments = nlohmann::json::array();
        for (int segment = 0; segment < kSegments; ++segment) {
            nlohmann::json points = nlohmann::json::array();
            for (int i = 0; i < kPointsPerSegment; ++i) {
                points.push_back(point(segment * kPointsPerSegment + i));
            }
            segments.push_back({{"distance", 31.25}, {"duration", 52.0}, {"points", points}});
        }
        return nlohmann::json{{"distance", 125.0}, {"duration", 208.0}, {"routeSegments", segments}}
            .dump();
    }();
    return body;
}

void setCounters(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * multiRouteBody().size());
    state.counters["points"] = kSegments * kPointsPerSegment;
}

// The floor: parsing the bytes and nothing else.
void BM_BareJSONParse(benchmark::State& state) {
    for (auto _ : state) {
        auto document = nlohmann::json::parse(multiRouteBody());
        benchmark::DoNotOptimize(document);
    }
    setCounters(state);
}
BENCHMARK(BM_BareJSONParse)->Unit(benchmark::kMillisecond);

// Parsing into the kit's JSON value and building the model: segments, points, turns, streets
// and highways.
void BM_DecodeMultiRoute(benchmark::State& state) {
    for (auto _ : state) {
        ZVMultiRoute multiRoute(JSONValue::parse(multiRouteBody()));
        benchmark::DoNotOptimize(multiRoute.routeSegments().back()->points().back());
    }
    setCounters(state);
}
BENCHMARK(BM_DecodeMultiRoute)->Unit(benchmark::kMillisecond);

// The model alone, from a document parsed once.
void BM_BuildMultiRouteFromParsedDocument(benchmark::State& state) {
    const auto document = JSONValue::parse(multiRouteBody());
    for (auto _ : state) {
        ZVMultiRoute multiRoute(document);
        benchmark::DoNotOptimize(multiRoute.routeSegments().back()->points().back());
    }
    setCounters(state);
}
BENCHMARK(BM_BuildMultiRouteFromParsedDocument)->Unit(benchmark::kMillisecond);

// What a delivered answer costs: the response with its hooks (an unstamped request sends no log
// record).
void BM_MultiRouteResponse(benchmark::State& state) {
    auto request = std::make_shared<ZVMultiRouteRequest>(std::vector<CLLocationCoordinate2D>{});
    for (auto _ : state) {
        ZVBaseResponse::Exchange exchange;
        exchange.request = request;
        exchange.data = multiRouteBody();
        auto response = ZVBaseResponse::make<ZVMultiRouteResponse>(std::move(exchange));
        benchmark::DoNotOptimize(response->multiRoute());
    }
    setCounters(state);
}
BENCHMARK(BM_MultiRouteResponse)->Unit(benchmark::kMillisecond);

}  // namespace
