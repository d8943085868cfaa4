#include "tools/sandbox/RoutingService.h"

#include <regex>

#include "tools/sandbox/QueryString.h"

namespace {

bool validCoordinate(SandboxCoordinate coordinate) {
    return coordinate.latitude >= -90 && coordinate.latitude <= 90 &&
           coordinate.longitude >= -180 && coordinate.longitude <= 180;
}

std::optional<std::string> numberProblem(const SandboxRequest& request, const std::string& name,
                                         bool required) {
    auto text = request.param(name);
    if (!text) {
        return required ? std::optional<std::string>("Missing parameter " + name + ".")
                        : std::nullopt;
    }
    if (!QueryString::number(*text)) {
        return name + " must be a number.";
    }
    return std::nullopt;
}

}  // namespace

RoutingService::RoutingService(const StreetGrid& grid)
    : grid_(grid), router_(grid), writer_(grid) {}

std::optional<std::string> RoutingService::tripProblem(const SandboxRequest& request) {
    // RFC 3339: the kit writes UTC with "Z"; offsets and fractions are accepted as well.
    static const std::regex rfc3339(
        R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2}))");
    auto time = request.param("time");
    if (!time) {
        return "Missing parameter time.";
    }
    if (!std::regex_match(*time, rfc3339)) {
        return "time must be an RFC 3339 date and time.";
    }
    auto requestType = request.param("requestType");
    if (!requestType) {
        return "Missing parameter requestType.";
    }
    if (*requestType != "DepartureTime" && *requestType != "ArrivalTime") {
        return "requestType must be DepartureTime or ArrivalTime.";
    }
    for (const char* name : {"speed", "course"}) {
        if (auto problem = numberProblem(request, name, false)) {
            return problem;
        }
    }
    return std::nullopt;
}

std::optional<GridRouter::Plan> RoutingService::planned(const std::vector<SandboxCoordinate>& stops,
                                                        ServiceReply& failure) const {
    for (const auto& stop : stops) {
        if (!validCoordinate(stop)) {
            failure = ServiceReply::serverError(400, "Coordinates must be latitude and longitude.");
            return std::nullopt;
        }
    }
    auto plan = router_.plan(stops);
    if (plan.problem) {
        failure = ServiceReply::serverError(400, *plan.problem);
        return std::nullopt;
    }
    return plan;
}

ServiceReply RoutingService::route(const SandboxRequest& request) const {
    for (const char* name : {"startLat", "startLon", "endLat", "endLon"}) {
        if (auto problem = numberProblem(request, name, true)) {
            return ServiceReply::serverError(400, *problem);
        }
    }
    if (auto problem = tripProblem(request)) {
        return ServiceReply::serverError(400, *problem);
    }
    auto value = [&](const char* name) { return *QueryString::number(*request.param(name)); };
    std::vector<SandboxCoordinate> stops = {{value("startLat"), value("startLon")},
                                            {value("endLat"), value("endLon")}};
    ServiceReply failure;
    auto plan = planned(stops, failure);
    if (!plan) {
        return failure;
    }
    return ServiceReply::json(writer_.route(plan->legs.front()));
}

ServiceReply RoutingService::multiRoute(const SandboxRequest& request) const {
    auto coords = request.param("coords");
    if (!coords) {
        return ServiceReply::serverError(400, "Missing parameter coords.");
    }
    auto stops = parseStops(*coords);
    if (!stops) {
        return ServiceReply::serverError(400, "coords must be lat,lon pairs each ended by ';'.");
    }
    if (auto problem = tripProblem(request)) {
        return ServiceReply::serverError(400, *problem);
    }
    ServiceReply failure;
    auto plan = planned(*stops, failure);
    if (!plan) {
        return failure;
    }
    return ServiceReply::json(writer_.multiRoute(plan->legs));
}

ServiceReply RoutingService::boundary() const {
    auto ring = nlohmann::json::array();
    for (const auto& corner : grid_.boundaryRing()) {
        ring.push_back({corner.longitude, corner.latitude});
    }
    nlohmann::json feature = {
        {"type", "Feature"},
        {"properties", {{"name", "Sandbox City service area"}}},
        {"geometry", {{"type", "Polygon"}, {"coordinates", nlohmann::json::array({ring})}}}};
    return ServiceReply::json(
        {{"type", "FeatureCollection"}, {"features", nlohmann::json::array({feature})}});
}

std::optional<std::vector<SandboxCoordinate>> RoutingService::parseStops(const std::string& text) {
    std::vector<SandboxCoordinate> stops;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(';', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        auto pair = QueryString::numberPair(text.substr(start, end - start));
        if (!pair) {
            return std::nullopt;
        }
        stops.push_back({pair->first, pair->second});
        start = end + 1;
    }
    return stops;
}
