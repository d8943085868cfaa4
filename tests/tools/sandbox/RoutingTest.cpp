#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>

#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

constexpr double metersPerMile = 1609.344;
constexpr double metersPerFoot = 0.3048;

struct Place {
    double lat;
    double lon;
};

double meters(Place a, Place b) {
    constexpr double radius = 6371008.8;
    constexpr double rad = std::numbers::pi / 180;
    double dLat = (b.lat - a.lat) * rad;
    double dLon = (b.lon - a.lon) * rad;
    double h = std::pow(std::sin(dLat / 2), 2) +
               std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::pow(std::sin(dLon / 2), 2);
    return 2 * radius * std::asin(std::sqrt(h));
}

Place at(const nlohmann::json& point) {
    return {point.at("lat"), point.at("lon")};
}

// East and north metres from one point to the next, on the local plane.
std::pair<double, double> step(const nlohmann::json& from, const nlohmann::json& to) {
    double rad = std::numbers::pi / 180;
    double east = (to.at("lon").get<double>() - from.at("lon").get<double>()) * 111195 *
                  std::cos(from.at("lat").get<double>() * rad);
    double north = (to.at("lat").get<double>() - from.at("lat").get<double>()) * 111195;
    return {east, north};
}

std::string compass(std::pair<double, double> heading) {
    if (std::abs(heading.first) > std::abs(heading.second)) {
        return heading.first > 0 ? "east" : "west";
    }
    return heading.second > 0 ? "north" : "south";
}

std::string query(Place from, Place to) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "/v4/route?startLat=%.7f&startLon=%.7f&endLat=%.7f&endLon=%.7f"
                  "&time=2024-05-01T08:30:00Z&requestType=DepartureTime",
                  from.lat, from.lon, to.lat, to.lon);
    return text;
}

// What the kit relies on in every route object.
void checkRoute(nlohmann::json route, Place from, Place to, double snapMeters) {
    auto& points = route["points"];
    ASSERT_TRUE(points.is_array());
    ASSERT_GE(points.size(), 2u);
    EXPECT_LT(meters(at(points.front()), from), snapMeters);
    EXPECT_LT(meters(at(points.back()), to), snapMeters);
    EXPECT_EQ(points[0]["t"], 0.0);
    EXPECT_EQ(points[0]["d"], 0.0);

    double miles = 0;
    double seconds = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto& point = points[i];
        SCOPED_TRACE("point " + std::to_string(i));
        ASSERT_TRUE(point["t"].is_number() && point["d"].is_number());
        ASSERT_TRUE(point["node"].is_number_integer() && point["edge"].is_number_integer());
        miles += point["d"].get<double>();
        seconds += point["t"].get<double>();
        if (i == 0) {
            continue;
        }
        double length = meters(at(points[i - 1]), at(point));
        // Each point carries the distance and time from the point before it.
        EXPECT_NEAR(point["d"].get<double>() * metersPerMile, length, 0.01);
        EXPECT_GT(point["t"].get<double>(), 0.0);
        EXPECT_GT(length, 10.0);
        EXPECT_LE(length, 30.0);
        EXPECT_TRUE(point["lat"] == points[i - 1]["lat"] || point["lon"] == points[i - 1]["lon"])
            << "runs along a street or an avenue";
        EXPECT_NE(point["node"], points[i - 1]["node"]);
    }
    EXPECT_NEAR(route["distance"].get<double>(), miles, 1e-9);
    EXPECT_NEAR(route["duration"].get<double>() * 60, seconds, 1e-6);
}

// Every turn and the destination are prompted: their own text on their point, and, where the
// stretch before them allows, an announcement whose distance is the distance still to go when
// it is spoken (as the point before the prompt's point is passed).
void checkTurnsAndPrompts(nlohmann::json route, std::size_t minimumTurns) {
    auto& points = route["points"];
    ASSERT_TRUE(points[0]["turn"].is_object());
    EXPECT_EQ(points[0]["turn"]["st"]["connection"], "origin");
    auto& last = points.back();
    ASSERT_TRUE(last["turn"].is_object());
    EXPECT_EQ(last["turn"]["st"]["connection"], "destination");
    ASSERT_TRUE(last["say"].is_array());
    EXPECT_FALSE(last["say"].empty());

    std::size_t turns = 0;
    std::size_t previousTurn = 0;
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        if (!points[k].contains("turn")) {
            continue;
        }
        auto& turn = points[k]["turn"];
        if (turn.is_null()) {
            continue;
        }
        SCOPED_TRACE("turn at point " + std::to_string(k));
        ++turns;
        auto before = step(points[k - 1], points[k]);
        auto after = step(points[k], points[k + 1]);
        double cross = before.first * after.second - before.second * after.first;
        EXPECT_EQ(turn["dir"], cross > 0 ? "left" : "right");
        auto& street = turn["st"];
        ASSERT_TRUE(street["name"].is_string());
        EXPECT_EQ(street["dir"], compass(after));
        EXPECT_TRUE(street["func"] == "residential" || street["func"] == "arterial" ||
                    street["func"] == "localhighway");
        EXPECT_FALSE(street.contains("connection"));

        std::string name = street["name"];
        std::string word = turn["dir"];
        ASSERT_TRUE(points[k]["say"].is_array());
        EXPECT_EQ(points[k]["say"].back(), "Turn " + word + " onto " + name);
        const std::regex announcement("In (\\d+) feet, turn " + word + " onto " + name);
        bool announced = false;
        for (std::size_t p = previousTurn + 1; p < k; ++p) {
            for (const auto& text : points[p].value("say", nlohmann::json::array())) {
                std::smatch match;
                std::string said = text;
                if (!std::regex_match(said, match, announcement)) {
                    continue;
                }
                announced = true;
                double ahead = 0;
                for (std::size_t j = p; j <= k; ++j) {
                    ahead += meters(at(points[j - 1]), at(points[j]));
                }
                // Announced distances are rounded to 50 feet.
                EXPECT_NEAR(std::stod(match[1]) * metersPerFoot, ahead, 26 * metersPerFoot) << said;
            }
        }
        if (k - previousTurn >= 4) {
            EXPECT_TRUE(announced);
        }
        previousTurn = k;
    }
    EXPECT_GE(turns, minimumTurns);
}

class RoutingTest : public SandboxFixture {
protected:
    Place origin() const {
        return {server->settings().gridOrigin.latitude, server->settings().gridOrigin.longitude};
    }
    Place offset(double north, double east) const {
        auto o = origin();
        return {o.lat + north / 111195,
                o.lon + east / (111195 * std::cos(o.lat * std::numbers::pi / 180))};
    }
};

TEST_F(RoutingTest, DiagonalRouteHasTwoTurnsPromptsAndConsistentTotals) {
    struct Case {
        const char* what;
        Place from;
        Place to;
    };
    const std::vector<Case> cases = {
        {"south-east, mostly east", offset(70, -110), offset(-230, 330)},
        {"north-west, mostly north", offset(-40, 20), offset(420, -260)},
        {"a few hundred metres", offset(10, 10), offset(260, 240)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto result = get(query(test.from, test.to));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        auto route = json(result);
        checkRoute(route, test.from, test.to, 55);
        checkTurnsAndPrompts(route, 2);
    }
}

TEST_F(RoutingTest, RouteAlongOneStreetHasNoTurnButItsDestination) {
    auto from = offset(200, -150);
    auto to = offset(210, 260);
    auto route = json(get(query(from, to)));
    checkRoute(route, from, to, 55);
    checkTurnsAndPrompts(route, 0);
    auto& points = route["points"];
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
        EXPECT_FALSE(points[k].contains("turn"));
    }
}

TEST_F(RoutingTest, RouteQueriesWithBadParametersGetTheErrorObject) {
    auto good = query(offset(0, 0), offset(300, 300));
    auto replace = [&](const std::string& pair, const std::string& with) {
        auto text = good;
        auto at = text.find(pair);
        return text.replace(at, pair.size(), with);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no startLat", replace("startLat=", "startLatitude=")},
        {"endLon not a number", replace("endLon=", "endLon=east")},
        {"latitude out of range", replace("startLat=", "startLat=9")},
        {"time not RFC 3339", replace("time=2024-05-01T08:30:00Z", "time=yesterday")},
        {"no time", replace("&time=2024-05-01T08:30:00Z", "")},
        {"unknown request type", replace("requestType=DepartureTime", "requestType=departure")},
        {"speed not a number", good + "&speed=fast"},
        {"start outside the service area", query(offset(0, 2600), offset(0, 0))},
        {"start and end on one spot", query(offset(0, 0), offset(2, 3))},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        expectServerError(get(text), 400);
    }
}

TEST_F(RoutingTest, SpeedCourseAndArrivalTimeAreAcceptedAndRecorded) {
    auto text = query(offset(0, 0), offset(300, 300));
    text.replace(text.find("DepartureTime"), 13, "ArrivalTime");
    auto result = get(text + "&speed=1e+01&course=-1.0");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    auto recorded = server->requestsTo("/v4/route");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].param("speed"), "1e+01");
    EXPECT_EQ(recorded[0].param("course"), "-1.0");
    EXPECT_EQ(recorded[0].param("requestType"), "ArrivalTime");
}

TEST_F(RoutingTest, MultiRouteHasASegmentPerLegJoinedAtTheStops) {
    auto a = offset(-120, -240);
    auto b = offset(180, 160);
    auto c = offset(-260, 420);
    char coords[160];
    std::snprintf(coords, sizeof coords, "%.7f,%.7f;%.7f,%.7f;%.7f,%.7f;", a.lat, a.lon, b.lat,
                  b.lon, c.lat, c.lon);
    auto result = get(std::string("/v5/route?coords=") + coords +
                      "&time=2024-05-01T08:30:00Z&requestType=DepartureTime");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    auto multi = json(result);
    auto& segments = multi["routeSegments"];
    ASSERT_EQ(segments.size(), 2u);
    // An inner stop snaps to its nearest intersection, up to half a block each way.
    checkRoute(segments[0], a, b, 75);
    checkRoute(segments[1], b, c, 75);
    checkTurnsAndPrompts(segments[0], 2);
    checkTurnsAndPrompts(segments[1], 2);
    EXPECT_EQ(segments[0]["points"].back()["lat"], segments[1]["points"].front()["lat"]);
    EXPECT_EQ(segments[0]["points"].back()["lon"], segments[1]["points"].front()["lon"]);
    EXPECT_NEAR(multi["distance"].get<double>(),
                segments[0]["distance"].get<double>() + segments[1]["distance"].get<double>(),
                1e-9);
    EXPECT_NEAR(multi["duration"].get<double>(),
                segments[0]["duration"].get<double>() + segments[1]["duration"].get<double>(),
                1e-9);
}

TEST_F(RoutingTest, MultiRouteRefusesMalformedCoordinates) {
    const std::vector<std::string> coords = {"", "37.78,-122.41;", "37.78,-122.41;;37.77,-122.40;",
                                             "37.78;-122.41;", "37.78,-122.41;37.77,x;"};
    for (const auto& text : coords) {
        SCOPED_TRACE(text);
        expectServerError(
            get("/v5/route?coords=" + text + "&time=2024-05-01T08:30:00Z&requestType=ArrivalTime"),
            400);
    }
}

TEST_F(RoutingTest, BoundaryIsAPolygonAroundTheGridAndNeedsNoToken) {
    auto result = get("/v5/boundary", false);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    auto boundary = json(result);
    EXPECT_EQ(boundary["type"], "FeatureCollection");
    ASSERT_EQ(boundary["features"].size(), 1u);
    auto& feature = boundary["features"][0];
    EXPECT_EQ(feature["type"], "Feature");
    EXPECT_EQ(feature["geometry"]["type"], "Polygon");
    auto& ring = feature["geometry"]["coordinates"][0];
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front(), ring.back());

    double west = 180, east = -180, south = 90, north = -90;
    for (const auto& position : ring) {
        west = std::min(west, position[0].get<double>());
        east = std::max(east, position[0].get<double>());
        south = std::min(south, position[1].get<double>());
        north = std::max(north, position[1].get<double>());
    }
    auto route = json(get(query(offset(-2400, -2400), offset(2400, 2400))));
    for (const auto& point : route["points"]) {
        EXPECT_GT(point["lon"].get<double>(), west);
        EXPECT_LT(point["lon"].get<double>(), east);
        EXPECT_GT(point["lat"].get<double>(), south);
        EXPECT_LT(point["lat"].get<double>(), north);
    }
    expectServerError(get(query(offset(0, 0), offset(0, 2600))), 400);
}

}  // namespace
