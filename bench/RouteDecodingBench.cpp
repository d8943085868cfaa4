#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "routing/ZVMultiRoute.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVMultiRouteResponse.h"

namespace {

constexpr int kSegments = 4;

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

// A multi-route of four segments holding the benchmark's number of points between them.
const std::string& multiRouteBody(const benchmark::State& state) {
    static std::map<int, std::string> bodies;
    const int pointCount = static_cast<int>(state.range(0));
    auto& body = bodies[pointCount];
    if (body.empty()) {
        const int perSegment = pointCount / kSegments;
        nlohmann::json segments = nlohmann::json::array();
        for (int segment = 0; segment < kSegments; ++segment) {
            nlohmann::json points = nlohmann::json::array();
            for (int i = 0; i < perSegment; ++i) {
                points.push_back(point(segment * perSegment + i));
            }
            segments.push_back({{"distance", 31.25}, {"duration", 52.0}, {"points", points}});
        }
        body = nlohmann::json{{"distance", 125.0}, {"duration", 208.0}, {"routeSegments", segments}}
                   .dump();
    }
    return body;
}

void setCounters(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * multiRouteBody(state).size());
    state.counters["points"] = static_cast<double>(state.range(0));
}

double secondsFor(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the work against both bare parses of the same bytes, run in turn in every iteration so
// that the ratios compare the same moments of a loaded machine: "xSimdjson" and "xNlohmann" are
// the work's time over each parse's.
void measureAgainstBareParses(benchmark::State& state, const std::function<void()>& work) {
    const auto& body = multiRouteBody(state);
    simdjson::dom::parser parser;
    double workSeconds = 0;
    double simdjsonSeconds = 0;
    double nlohmannSeconds = 0;
    for (auto _ : state) {
        simdjsonSeconds += secondsFor([&] {
            auto document = parser.parse(body);
            benchmark::DoNotOptimize(document.error());
        });
        nlohmannSeconds += secondsFor([&] {
            auto document = nlohmann::json::parse(body);
            benchmark::DoNotOptimize(document);
        });
        const double seconds = secondsFor(work);
        workSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["xSimdjson"] = workSeconds / simdjsonSeconds;
    state.counters["xNlohmann"] = workSeconds / nlohmannSeconds;
    setCounters(state);
}

void pointCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

// The floors: parsing the bytes and nothing else, with each parser as its documentation has it
// used (simdjson's parser reused from one document to the next).
void BM_BareNlohmannParse(benchmark::State& state) {
    const auto& body = multiRouteBody(state);
    for (auto _ : state) {
        auto document = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(document);
    }
    setCounters(state);
}
BENCHMARK(BM_BareNlohmannParse)->Apply(pointCounts);

void BM_BareSimdjsonParse(benchmark::State& state) {
    const auto& body = multiRouteBody(state);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        auto document = parser.parse(body);
        benchmark::DoNotOptimize(document.error());
    }
    setCounters(state);
}
BENCHMARK(BM_BareSimdjsonParse)->Apply(pointCounts);

// Parsing into the kit's JSON value alone, as a response does before any model is built.
void BM_ParseIntoJSONValue(benchmark::State& state) {
    const auto& body = multiRouteBody(state);
    measureAgainstBareParses(state, [&] { benchmark::DoNotOptimize(JSONValue::parse(body)); });
}
BENCHMARK(BM_ParseIntoJSONValue)->Apply(pointCounts)->UseManualTime();

// Parsing into the kit's JSON value and building the model: segments, points, turns, streets
// and highways.
void BM_DecodeMultiRoute(benchmark::State& state) {
    const auto& body = multiRouteBody(state);
    measureAgainstBareParses(state, [&] {
        ZVMultiRoute multiRoute(JSONValue::parse(body));
        benchmark::DoNotOptimize(multiRoute.routeSegments().back()->points().back());
    });
}
BENCHMARK(BM_DecodeMultiRoute)->Apply(pointCounts)->UseManualTime();

// The model alone, from a document parsed once.
void BM_BuildMultiRouteFromParsedDocument(benchmark::State& state) {
    const auto document = JSONValue::parse(multiRouteBody(state));
    for (auto _ : state) {
        ZVMultiRoute multiRoute(document);
        benchmark::DoNotOptimize(multiRoute.routeSegments().back()->points().back());
    }
    setCounters(state);
}
BENCHMARK(BM_BuildMultiRouteFromParsedDocument)->Apply(pointCounts);

// What a delivered answer costs: the response with its hooks (an unstamped request sends no log
// record).
void BM_MultiRouteResponse(benchmark::State& state) {
    const auto& body = multiRouteBody(state);
    auto request = std::make_shared<ZVMultiRouteRequest>(std::vector<CLLocationCoordinate2D>{});
    measureAgainstBareParses(state, [&] {
        ZVBaseResponse::Exchange exchange;
        exchange.request = request;
        exchange.data = body;
        auto response = ZVBaseResponse::make<ZVMultiRouteResponse>(std::move(exchange));
        benchmark::DoNotOptimize(response->multiRoute());
    });
}
BENCHMARK(BM_MultiRouteResponse)->Apply(pointCounts)->UseManualTime();

}  // namespace
