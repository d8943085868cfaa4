#include "tools/sandbox/RouteWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double metersPerMile = 1609.344;
constexpr double feetPerMeter = 3.28083989501;
// Turns are announced about this far ahead when the stretch before them is long enough.
constexpr double announceMeters = 200.0;

const char* compassWord(GridPoint from, GridPoint to) {
    if (to.north != from.north) {
        return to.north > from.north ? "north" : "south";
    }
    return to.east > from.east ? "east" : "west";
}

// Left or right from heading a to heading b (x east, y north).
const char* turnWord(GridPoint a0, GridPoint a1, GridPoint b1) {
    long ax = a1.east - a0.east;
    long ay = a1.north - a0.north;
    long bx = b1.east - a1.east;
    long by = b1.north - a1.north;
    long cross = ax * by - ay * bx;
    if (cross > 0) {
        return "left";
    }
    if (cross < 0) {
        return "right";
    }
    return ax * bx + ay * by < 0 ? "uturn" : "forward";
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

void addPrompt(nlohmann::json& point, const std::string& text) {
    if (!point.contains("say")) {
        point["say"] = nlohmann::json::array();
    }
    point["say"].push_back(text);
}

}  // namespace

// One straight run between two corners.
struct RouteWriter::Stretch {
    GridPoint from;
    GridPoint to;
    GridLine line;
};

RouteWriter::RouteWriter(const StreetGrid& grid) : grid_(grid) {}

std::string RouteWriter::distanceText(double meters) {
    double feet = meters * feetPerMeter;
    if (feet < 1000) {
        long rounded = std::max(50L, std::lround(feet / 50.0) * 50);
        return std::to_string(rounded) + " feet";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f miles", meters / metersPerMile);
    return text;
}

std::vector<RouteWriter::Stretch> RouteWriter::stretches(const GridLeg& leg) const {
    std::vector<Stretch> result;
    for (std::size_t i = 0; i + 1 < leg.corners.size(); ++i) {
        auto line = grid_.lineThrough(leg.corners[i], leg.corners[i + 1]);
        result.push_back({leg.corners[i], leg.corners[i + 1],
                          line.value_or(grid_.lineAt(leg.corners[i], GridAxis::eastWest))});
    }
    return result;
}

nlohmann::json RouteWriter::street(const Stretch& stretch, const char* connection) const {
    nlohmann::json street = {{"name", grid_.name(stretch.line)},
                             {"dir", compassWord(stretch.from, stretch.to)},
                             {"func", grid_.function(stretch.line)}};
    if (connection) {
        street["connection"] = connection;
    }
    if (auto number = grid_.highwayNumber(stretch.line)) {
        street["hwy"] = {{"number", *number}, {"dir", "CA"}};
    }
    return street;
}

// The points of a leg as they are laid out, with what the prompts are placed by.
struct RouteWriter::Drawing {
    nlohmann::json points = nlohmann::json::array();
    std::vector<double> metersFromStart;
    // The point of every corner: the start, each turn, the end.
    std::vector<std::size_t> cornerIndex;
    double meters = 0;
    double seconds = 0;
};

void RouteWriter::addPoint(Drawing& drawing, GridPoint point, GridPoint previous,
                           const GridLine* line) const {
    auto coordinate = grid_.coordinateOf(point);
    double meters =
        line ? StreetGrid::distanceMeters(grid_.coordinateOf(previous), coordinate) : 0.0;
    double seconds = line ? meters / grid_.speedMetersPerSecond(*line) : 0.0;
    drawing.meters += meters;
    drawing.seconds += seconds;
    drawing.metersFromStart.push_back(drawing.meters);
    drawing.points.push_back({{"lat", coordinate.latitude},
                              {"lon", coordinate.longitude},
                              {"t", seconds},
                              {"d", meters / metersPerMile},
                              {"node", grid_.nodeId(point)},
                              {"edge", grid_.edgeId(previous, point)}});
}

RouteWriter::Drawing RouteWriter::draw(const GridLeg& leg, const std::vector<Stretch>& runs) const {
    Drawing drawing;
    // The first point is reached by no edge; it carries the one it leaves by.
    auto first = leg.corners.front();
    auto second = runs.empty() ? first : runs.front().to;
    GridPoint firstStep{first.east + sign(second.east - first.east),
                        first.north + sign(second.north - first.north)};
    addPoint(drawing, first, firstStep, nullptr);
    for (const auto& run : runs) {
        drawing.cornerIndex.push_back(drawing.points.size() - 1);
        GridPoint at = run.from;
        while (!(at == run.to)) {
            GridPoint next{at.east + sign(run.to.east - at.east),
                           at.north + sign(run.to.north - at.north)};
            addPoint(drawing, next, at, &run.line);
            at = next;
        }
    }
    drawing.cornerIndex.push_back(drawing.points.size() - 1);
    return drawing;
}

// A prompt is spoken as the point before its own is passed. The manoeuvre's own prompt goes on
// its point; the announcement on the point whose predecessor lies about the announcing
// distance ahead, at least two points into the stretch.
void RouteWriter::announce(Drawing& drawing, std::size_t target, std::size_t stretchStart,
                           const std::string& action, const std::string& ownText) const {
    addPrompt(drawing.points[target], ownText);
    auto quarters = static_cast<long>(target - stretchStart);
    long announceQuarters = std::lround(announceMeters / (grid_.blockMeters() / 4));
    long ahead = std::min(announceQuarters, quarters - 2);
    if (ahead < 2) {
        return;
    }
    auto spoken = target - static_cast<std::size_t>(ahead);
    double meters = drawing.metersFromStart[target] - drawing.metersFromStart[spoken];
    addPrompt(drawing.points[spoken + 1], "In " + distanceText(meters) + ", " + action);
}

void RouteWriter::addManoeuvres(Drawing& drawing, const std::vector<Stretch>& runs) const {
    auto& points = drawing.points;
    const auto& opening = runs.front();
    std::string heading = "Head " + std::string(compassWord(opening.from, opening.to)) + " on " +
                          grid_.name(opening.line);
    points[0]["turn"] = {
        {"dir", "forward"}, {"instruct", heading}, {"st", street(opening, "origin")}};
    addPrompt(points[1], heading);

    for (std::size_t k = 1; k < runs.size(); ++k) {
        const auto& before = runs[k - 1];
        const auto& after = runs[k];
        std::string word = turnWord(before.from, before.to, after.to);
        std::string instruction = "Turn " + word + " onto " + grid_.name(after.line);
        auto corner = drawing.cornerIndex[k];
        points[corner]["turn"] = {
            {"dir", word}, {"instruct", instruction}, {"st", street(after, nullptr)}};
        announce(drawing, corner, drawing.cornerIndex[k - 1],
                 "turn " + word + " onto " + grid_.name(after.line), instruction);
    }

    const auto& closing = runs.back();
    std::string arrival = "Arrive at your destination on " + grid_.name(closing.line);
    points.back()["turn"] = {
        {"dir", "forward"}, {"instruct", arrival}, {"st", street(closing, "destination")}};
    announce(drawing, points.size() - 1, drawing.cornerIndex[runs.size() - 1],
             "arrive at your destination", "You have arrived at your destination");
}

nlohmann::json RouteWriter::route(const GridLeg& leg) const {
    auto runs = stretches(leg);
    auto drawing = draw(leg, runs);
    if (!runs.empty()) {
        addManoeuvres(drawing, runs);
    }
    return {{"points", drawing.points},
            {"distance", drawing.meters / metersPerMile},
            {"duration", drawing.seconds / 60.0},
            {"startNode", grid_.nodeId(leg.corners.front())},
            {"endNode", grid_.nodeId(leg.corners.back())}};
}

nlohmann::json RouteWriter::multiRoute(const std::vector<GridLeg>& legs) const {
    auto segments = nlohmann::json::array();
    double miles = 0;
    double minutes = 0;
    for (const auto& leg : legs) {
        auto segment = route(leg);
        segment["originalStartNode"] = segment["startNode"];
        segment["originalEndNode"] = segment["endNode"];
        miles += segment["distance"].get<double>();
        minutes += segment["duration"].get<double>();
        segments.push_back(std::move(segment));
    }
    nlohmann::json multiRoute = {
        {"routeSegments", segments}, {"distance", miles}, {"duration", minutes}};
    if (!legs.empty()) {
        multiRoute["originalStartNode"] = grid_.nodeId(legs.front().corners.front());
        multiRoute["originalEndNode"] = grid_.nodeId(legs.back().corners.back());
    }
    return multiRoute;
}
