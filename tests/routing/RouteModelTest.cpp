#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "routing/ZVMultiRoute.h"
#include "routing/ZVPoint.h"
#include "routing/ZVRoute.h"
#include "routing/ZVTurn.h"
#include "tests/routing/JSONFragment.h"

namespace {

JSONValue member(const std::string& key, const std::string& word) {
    return JSONValue(nlohmann::json{{key, word}});
}

template <class E>
struct Word {
    E value;
    std::string text;
};

std::string withCaseSwapped(std::string text) {
    for (auto& character : text) {
        const auto c = static_cast<unsigned char>(character);
        character = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
    }
    return text;
}

// Every word decodes to its case through the member that carries it and through the raw value;
// the same word with its letter case swapped or with a space added decodes to nothing, so to
// `unknown` through the member.
template <class E, class Decode>
void expectWordsDecode(const std::vector<Word<E>>& words, const std::string& key, E unknown,
                       Decode decode) {
    for (const auto& [value, text] : words) {
        EXPECT_EQ(decode(member(key, text)), value) << text;
        EXPECT_EQ(rawValue(value), text);
        EXPECT_EQ(fromRawValue<E>(text), value) << text;
        if (text.empty()) {
            continue;
        }
        for (const auto& variant : {withCaseSwapped(text), " " + text, text + " "}) {
            EXPECT_FALSE(fromRawValue<E>(variant)) << "'" << variant << "'";
            EXPECT_EQ(decode(member(key, variant)), unknown) << "'" << variant << "'";
        }
    }
    EXPECT_FALSE(fromRawValue<E>("unknown"));
}

using Direction = ZVTurn::ZVTurnDirection;
using Function = ZVStreet::ZVStreetFunction;
using Connection = ZVStreet::ZVStreetConnection;
using Compass = ZVStreet::ZVStreetDirection;
using HighwayType = ZVHighway::ZVHighwayType;

TEST(RouteWordsTest, TurnDirectionsComeFromTheTurnsDir) {
    expectWordsDecode<Direction>({{Direction::hardleft, "hardleft"},
                                  {Direction::left, "left"},
                                  {Direction::slightleft, "slightleft"},
                                  {Direction::forward, "forward"},
                                  {Direction::slightright, "slightright"},
                                  {Direction::right, "right"},
                                  {Direction::hardright, "hardright"},
                                  {Direction::exitleft, "exitleft"},
                                  {Direction::exitright, "exitright"},
                                  {Direction::leftatthefork, "leftatthefork"},
                                  {Direction::rightatthefork, "rightatthefork"},
                                  {Direction::uturn, "uturn"},
                                  {Direction::uturnleft, "uturnleft"},
                                  {Direction::uturnright, "uturnright"},
                                  {Direction::mergeleft, "mergeleft"},
                                  {Direction::mergeright, "mergeright"},
                                  {Direction::unknown, ""}},
                                 "dir", Direction::unknown,
                                 [](JSONValue value) { return ZVTurn(value).direction(); });
}

TEST(RouteWordsTest, StreetFunctionsComeFromFunc) {
    expectWordsDecode<Function>({{Function::highway, "highway"},
                                 {Function::localhighway, "localhighway"},
                                 {Function::arterial, "arterial"},
                                 {Function::localarterial, "localarterial"},
                                 {Function::residential, "residential"},
                                 {Function::service, "service"},
                                 {Function::unknown, ""}},
                                "func", Function::unknown,
                                [](JSONValue value) { return ZVStreet(value).function(); });
}

TEST(RouteWordsTest, StreetConnectionsComeFromConnection) {
    expectWordsDecode<Connection>({{Connection::origin, "origin"},
                                   {Connection::offramp, "offramp"},
                                   {Connection::onramp, "onramp"},
                                   {Connection::interchange, "interchange"},
                                   {Connection::connector, "connector"},
                                   {Connection::destination, "destination"},
                                   {Connection::unknown, ""}},
                                  "connection", Connection::unknown,
                                  [](JSONValue value) { return ZVStreet(value).connection(); });
}

TEST(RouteWordsTest, StreetDirectionsComeFromDir) {
    expectWordsDecode<Compass>({{Compass::north, "north"},
                                {Compass::south, "south"},
                                {Compass::east, "east"},
                                {Compass::west, "west"},
                                {Compass::unknown, ""}},
                               "dir", Compass::unknown,
                               [](JSONValue value) { return ZVStreet(value).direction(); });
}

TEST(RouteWordsTest, HighwayTypesAreSignCodesFromTheHighwaysDir) {
    expectWordsDecode<HighwayType>({{HighwayType::california, "CA"},
                                    {HighwayType::unitedStates, "US"},
                                    {HighwayType::interstate, "I"},
                                    {HighwayType::highway, "Hwy"},
                                    {HighwayType::countyRoad, "CR"},
                                    {HighwayType::stateRoad, "SR"},
                                    {HighwayType::unknown, ""}},
                                   "dir", HighwayType::unknown,
                                   [](JSONValue value) { return ZVHighway(value).type(); });
    EXPECT_FALSE(fromRawValue<HighwayType>("USA"));
    EXPECT_FALSE(fromRawValue<HighwayType>("unitedStates"));
}

TEST(RouteWordsTest, EachWordIsReadFromItsOwnMemberOnly) {
    ZVStreet street(json(R"({"dir": "highway", "func": "north", "connection": "south"})"));
    EXPECT_EQ(street.function(), Function::unknown);
    EXPECT_EQ(street.connection(), Connection::unknown);
    EXPECT_EQ(street.direction(), Compass::unknown);

    ZVStreet full(json(R"({"func": "localhighway", "connection": "destination", "dir": "west"})"));
    EXPECT_EQ(full.function(), Function::localhighway);
    EXPECT_EQ(full.connection(), Connection::destination);
    EXPECT_EQ(full.direction(), Compass::west);

    EXPECT_EQ(ZVHighway(json(R"({"type": "US"})")).type(), HighwayType::unknown);
}

TEST(RouteWordsTest, WordsThatAreNotTextAreUnknown) {
    for (const char* fragment : {R"({"dir": 3})", R"({"dir": null})", R"({"dir": ["left"]})",
                                 R"({"dir": {"left": 1}})", R"({})", R"([])", R"("left")"}) {
        EXPECT_EQ(ZVTurn(json(fragment)).direction(), Direction::unknown) << fragment;
        EXPECT_EQ(ZVStreet(json(fragment)).direction(), Compass::unknown) << fragment;
        EXPECT_EQ(ZVHighway(json(fragment)).type(), HighwayType::unknown) << fragment;
    }
}

TEST(TurnTest, StreetAndHighwayAreBuiltFromAnyMemberThatIsNotNull) {
    struct Case {
        const char* turn;
        bool hasStreet;
        bool hasHighway;
    };
    for (const auto& [fragment, hasStreet, hasHighway] : std::vector<Case>{
             {R"({})", false, false},
             {R"({"st": null})", false, false},
             {R"({"st": "Main"})", true, false},
             {R"({"st": {"hwy": null}})", true, false},
             {R"({"st": {"hwy": 7}})", true, true},
             {R"({"st": {"hwy": {"number": 101}}})", true, true},
         }) {
        ZVTurn turn(json(fragment));
        ASSERT_EQ(turn.street() != nullptr, hasStreet) << fragment;
        if (hasStreet) {
            EXPECT_EQ(turn.street()->highway() != nullptr, hasHighway) << fragment;
        }
    }

    ZVTurn mistyped(json(R"({"st": "Main"})"));
    EXPECT_FALSE(mistyped.street()->name());
    EXPECT_EQ(mistyped.street()->function(), Function::unknown);
    EXPECT_EQ(mistyped.street()->connection(), Connection::unknown);
    EXPECT_EQ(mistyped.street()->direction(), Compass::unknown);
}

TEST(TurnTest, TextAndNumberMembersTakeOnlyTheirType) {
    ZVTurn turn(json(R"({"instruct": "Turn left onto Main St", "st": {"name": "Main St",
                         "hwy": {"number": 101, "dir": "US"}}})"));
    EXPECT_EQ(turn.instruction(), "Turn left onto Main St");
    EXPECT_EQ(turn.street()->name(), "Main St");
    EXPECT_EQ(turn.street()->highway()->number(), 101);
    EXPECT_EQ(turn.street()->highway()->type(), HighwayType::unitedStates);

    EXPECT_FALSE(ZVTurn(json(R"({"instruct": 5})")).instruction());
    EXPECT_FALSE(ZVStreet(json(R"({"name": 5})")).name());
    EXPECT_FALSE(ZVStreet(json(R"({"name": null})")).name());
    for (const char* highway : {R"({"number": "101"})", R"({"number": 101.5})",
                                R"({"number": 1e300})", R"({"number": true})", R"({})"}) {
        EXPECT_FALSE(ZVHighway(json(highway)).number()) << highway;
    }
    EXPECT_EQ(ZVHighway(json(R"({"number": 101.0})")).number(), 101);

    ZVHighway withoutJSON;
    EXPECT_FALSE(withoutJSON.number());
    EXPECT_EQ(withoutJSON.type(), HighwayType::unknown);
}

TEST(PointTest, NumbersCountWhetherWholeOrNotButNeverAsText) {
    ZVPoint point(json(R"({"lat": 34, "lon": -118.25, "t": 12.5, "d": 0, "notify": "Exit"})"));
    EXPECT_EQ(point.latitude(), 34.0);
    EXPECT_EQ(point.longitude(), -118.25);
    EXPECT_EQ(point.coordinate(), CLLocationCoordinate2DMake(34, -118.25));
    EXPECT_EQ(point.travelTimeInSeconds(), 12.5);
    EXPECT_EQ(point.distanceInMiles(), 0.0);
    EXPECT_EQ(point.notify(), "Exit");

    ZVPoint text(json(R"({"lat": "34.05", "lon": -118, "t": "12.5", "d": null, "notify": 1})"));
    EXPECT_FALSE(text.latitude());
    EXPECT_EQ(text.longitude(), -118.0);
    EXPECT_FALSE(text.travelTimeInSeconds());
    EXPECT_FALSE(text.distanceInMiles());
    EXPECT_FALSE(text.notify());
}

TEST(PointTest, CoordinateNeedsBothNumbers) {
    for (const char* fragment :
         {R"({"lat": 34.05})", R"({"lon": -118.25})", R"({"lat": 34.05, "lon": "-118.25"})",
          R"({"lat": true, "lon": -118.25})", R"(17)", R"(null)"}) {
        EXPECT_EQ(ZVPoint(json(fragment)).coordinate(), CLLocationCoordinate2D{}) << fragment;
    }
    EXPECT_EQ(ZVPoint(json(R"({"lat": 34.05})")).latitude(), 34.05);
}

TEST(PointTest, SayIsAListOfTextsOnly) {
    using Texts = std::vector<std::string>;
    struct Case {
        const char* point;
        std::optional<Texts> say;
    };
    for (const auto& [fragment, say] : std::vector<Case>{
             {R"({"say": ["In 500 feet, turn left", "Turn left"]})",
              Texts{"In 500 feet, turn left", "Turn left"}},
             {R"({"say": []})", Texts{}},
             {R"({"say": ["Turn left", 1]})", std::nullopt},
             {R"({"say": "Turn left"})", std::nullopt},
             {R"({"say": null})", std::nullopt},
             {R"({})", std::nullopt},
         }) {
        EXPECT_EQ(ZVPoint(json(fragment)).say(), say) << fragment;
    }
}

TEST(PointTest, NodeAndEdgeTakeOnlyIntegralNumbersIn64Bits) {
    struct Case {
        const char* value;
        std::optional<std::int64_t> integer;
    };
    for (const auto& [value, integer] : std::vector<Case>{
             {"12", 12},
             {"-5", -5},
             {"12.0", 12},
             {"9223372036854775807", INT64_MAX},
             {"-9223372036854775808", INT64_MIN},
             {"12.5", std::nullopt},
             {"9223372036854775808", std::nullopt},
             {"18446744073709551615", std::nullopt},
             {"9.3e18", std::nullopt},
             {"1e300", std::nullopt},
             {R"("12")", std::nullopt},
             {"true", std::nullopt},
             {"null", std::nullopt},
         }) {
        const std::string text =
            std::string(R"({"node": )") + value + R"(, "edge": )" + value + "}";
        ZVPoint point(json(text));
        EXPECT_EQ(point.node(), integer) << value;
        EXPECT_EQ(point.edge(), integer) << value;
    }
}

TEST(PointTest, TurnIsBuiltOnceFromAnyMemberThatIsNotNull) {
    EXPECT_FALSE(ZVPoint(json(R"({"turn": null})")).turn());
    EXPECT_FALSE(ZVPoint(json(R"({})")).turn());
    EXPECT_TRUE(ZVPoint(json(R"({"turn": "left"})")).turn());

    ZVPoint empty(json(R"({"turn": {}})"));
    ASSERT_TRUE(empty.turn());
    EXPECT_EQ(empty.turn()->direction(), Direction::unknown);
    EXPECT_FALSE(empty.turn()->street());

    ZVPoint point(json(R"({"turn": {"dir": "left", "st": {"hwy": {"number": 5}}}})"));
    auto turn = point.turn();
    auto street = turn->street();
    auto highway = street->highway();
    EXPECT_EQ(point.turn(), turn);
    EXPECT_EQ(point.turn()->street(), street);
    EXPECT_EQ(point.turn()->street()->highway(), highway);
}

TEST(RouteTest, EveryElementOfPointsMakesOnePointInOrder) {
    ZVRoute route(json(R"({"points": [1, "x", null, {"lat": 1, "lon": 2}, {"turn": {}}]})"));
    const auto& points = route.points();
    ASSERT_EQ(points.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i]->coordinate(), CLLocationCoordinate2D{}) << i;
        EXPECT_FALSE(points[i]->turn()) << i;
        EXPECT_FALSE(points[i]->latitude()) << i;
        EXPECT_FALSE(points[i]->say()) << i;
    }
    EXPECT_EQ(points[3]->coordinate(), CLLocationCoordinate2DMake(1, 2));
    EXPECT_TRUE(points[4]->turn());
    EXPECT_EQ(route.points()[3], points[3]);

    for (const char* fragment : {R"({})", R"({"points": {"lat": 1}})", R"({"points": 3})",
                                 R"({"points": null})", R"([])"}) {
        EXPECT_TRUE(ZVRoute(json(fragment)).points().empty()) << fragment;
    }
}

TEST(RouteTest, TotalsAndNodesTakeOnlyNumbers) {
    ZVRoute route(json(R"({"distance": 12.5, "duration": 30, "startNode": 4, "endNode": 9})"));
    EXPECT_EQ(route.totalDistanceInMiles(), 12.5);
    EXPECT_EQ(route.totalDurationInMinutes(), 30.0);
    EXPECT_EQ(route.startNode(), 4);
    EXPECT_EQ(route.endNode(), 9);

    ZVRoute text(json(R"({"distance": "12.5", "duration": null, "startNode": 4.5})"));
    EXPECT_FALSE(text.totalDistanceInMiles());
    EXPECT_FALSE(text.totalDurationInMinutes());
    EXPECT_FALSE(text.startNode());
    EXPECT_FALSE(text.endNode());
}

TEST(RouteTest, IdentifierIsANewUpperCaseUUIDForEveryRouteObject) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    const auto body = json(R"({"routeSegments": [{"points": []}, {"points": []}]})");
    ZVMultiRoute first(body);
    ZVMultiRoute second(body);
    ZVRoute plain(body);

    std::set<std::string> identifiers;
    for (const auto& segment : first.routeSegments()) {
        identifiers.insert(segment->id());
    }
    for (const auto& segment : second.routeSegments()) {
        identifiers.insert(segment->id());
    }
    identifiers.insert(plain.id());
    EXPECT_EQ(identifiers.size(), 5u);
    for (const auto& identifier : identifiers) {
        EXPECT_TRUE(std::regex_match(identifier, form)) << identifier;
    }
}

TEST(MultiRouteTest, TotalsAreTheTripsOwnNotTheLegsSum) {
    ZVMultiRoute trip(json(R"({"distance": 10, "duration": 20.5,
        "originalStartNode": 1, "originalEndNode": 2,
        "routeSegments": [
            {"distance": 1, "duration": 2, "originalStartNode": 11, "points": [{"lat": 1}]},
            {"distance": 3, "duration": 4, "points": [{}, {}]}]})"));
    EXPECT_EQ(trip.totalDistanceInMiles(), 10.0);
    EXPECT_EQ(trip.totalDurationInMinutes(), 20.5);
    EXPECT_EQ(trip.originalStartNode(), 1);
    EXPECT_EQ(trip.originalEndNode(), 2);

    const auto& segments = trip.routeSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->totalDistanceInMiles(), 1.0);
    EXPECT_EQ(segments[0]->originalStartNode(), 11);
    EXPECT_FALSE(segments[0]->originalEndNode());
    EXPECT_EQ(segments[0]->points().size(), 1u);
    EXPECT_EQ(segments[1]->totalDurationInMinutes(), 4.0);
    EXPECT_EQ(segments[1]->points().size(), 2u);
    EXPECT_EQ(trip.routeSegments()[1], segments[1]);

    for (const char* fragment : {R"({"routeSegments": []})", R"({})", R"({"routeSegments": {}})"}) {
        ZVMultiRoute none(json(fragment));
        EXPECT_TRUE(none.routeSegments().empty()) << fragment;
        EXPECT_FALSE(none.totalDistanceInMiles()) << fragment;
    }
}

}  // namespace
