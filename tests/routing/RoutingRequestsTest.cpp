#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/DateText.h"
#include "routing/ZVAddressCandidatesRequest.h"
#include "routing/ZVBoundaryRequest.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVReverseGeocodeRequest.h"
#include "routing/ZVRouteRequest.h"
#include "routing/ZVSuggestRequest.h"
#include "tests/routing/RoutingServiceFixture.h"
#include "tests/support/MainLoop.h"

namespace {

using Pairs = std::map<std::string, std::string>;
using RouteType = ZVRouteRequest::ZVRouteRequestType;
using MultiRouteType = ZVMultiRouteRequest::ZVRouteRequestType;

const CLLocationCoordinate2D kSanFrancisco{37.774929, -122.4194};
const CLLocationCoordinate2D kLosAngeles{34, -118};
// 2017-03-08T14:05:09.750Z
const Date kDeparture(1488981909.75);

class RoutingRequestsTest : public RoutingServiceTest {};

TEST_F(RoutingRequestsTest, RouteRequestFromTwoStopsSendsSixPairsDepartingNow) {
    loadRootsAtStandIn();
    ScopedManualClock clock;
    ZVRouteRequest request(kSanFrancisco, kLosAngeles);
    const auto url = request.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString().rfind(server.baseURL() + "/v4/route?", 0), 0u)
        << url->absoluteString();
    EXPECT_EQ(queryPairs(url), (Pairs{{"startLat", "37.774929"},
                                      {"startLon", "-122.4194"},
                                      {"endLat", "34.0"},
                                      {"endLon", "-118.0"},
                                      {"time", formatRFC3339(Date::now())},
                                      {"requestType", "DepartureTime"}}));
}

TEST_F(RoutingRequestsTest, MultiRouteRequestSendsEveryStopAsLatLonAndASemicolon) {
    loadRootsAtStandIn();
    struct Case {
        std::vector<CLLocationCoordinate2D> stops;
        std::string coords;
    };
    for (const auto& [stops, coords] : std::vector<Case>{
             {{{10.5, -20.25}, {11, -21}}, "10.5,-20.25;11.0,-21.0;"},
             {{{0, 0}}, "0.0,0.0;"},
             {{{0.00001, 1.0 / 3}}, "1e-05,0.333333333333333;"},
             {{}, ""},
         }) {
        ZVMultiRouteRequest request(stops, kDeparture);
        const auto url = request.url();
        ASSERT_TRUE(url) << coords;
        EXPECT_EQ(url->absoluteString().rfind(server.baseURL() + "/v5/route?", 0), 0u);
        EXPECT_EQ(queryPairs(url), (Pairs{{"coords", coords},
                                          {"time", "2017-03-08T14:05:09Z"},
                                          {"requestType", "DepartureTime"}}));
    }
}

TEST_F(RoutingRequestsTest, TimeTypeSpeedAndCourseReachBothQueries) {
    loadRootsAtStandIn();
    struct Case {
        std::optional<double> speed;
        std::optional<double> course;
        Pairs expected;
    };
    for (const auto& [speed, course, expected] : std::vector<Case>{
             {0.0, 90.0, {{"speed", "0.0"}, {"course", "90.0"}}},
             {13.4112, std::nullopt, {{"speed", "13.4112"}}},
             {std::nullopt, 359.5, {{"course", "359.5"}}},
             {std::nullopt, std::nullopt, {}},
         }) {
        ZVRouteRequest route(kSanFrancisco, kLosAngeles, kDeparture, RouteType::ArrivalTime, speed,
                             course);
        ZVMultiRouteRequest multi({kSanFrancisco}, kDeparture, MultiRouteType::ArrivalTime, speed,
                                  course);
        for (auto pairs : {queryPairs(route.url()), queryPairs(multi.url())}) {
            EXPECT_EQ(pairs["time"], "2017-03-08T14:05:09Z");
            EXPECT_EQ(pairs["requestType"], "ArrivalTime");
            for (const auto& key :
                 {"startLat", "startLon", "endLat", "endLon", "coords", "time", "requestType"}) {
                pairs.erase(key);
            }
            EXPECT_EQ(pairs, expected);
        }
    }
}

TEST_F(RoutingRequestsTest, EveryReadingRebuildsThePairsFromTheFields) {
    loadRootsAtStandIn();
    ZVMultiRouteRequest request({kSanFrancisco}, kDeparture);
    request.setParameters(ZVBaseRequest::Parameters{{"stale", "x"}});
    const auto first = request.url();
    const auto second = request.url();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->absoluteString(), second->absoluteString());
    EXPECT_FALSE(request.parameters()->contains("stale"));
    EXPECT_EQ(request.parameters()->size(), 3u);

    request.setCoords({kLosAngeles});
    request.setSpeed(2.5);
    EXPECT_EQ(queryPairs(request.url())["coords"], "34.0,-118.0;");
    EXPECT_EQ(request.parameters()->size(), 4u);
}

TEST_F(RoutingRequestsTest, RequestTypesAreExactWords) {
    for (const auto& [word, type] : std::vector<std::pair<std::string, std::optional<RouteType>>>{
             {"ArrivalTime", RouteType::ArrivalTime},
             {"DepartureTime", RouteType::DepartureTime},
             {"departureTime", std::nullopt},
             {"", std::nullopt}}) {
        EXPECT_EQ(fromRawValue<RouteType>(word), type) << word;
        EXPECT_EQ(fromRawValue<MultiRouteType>(word).has_value(), type.has_value()) << word;
    }
    EXPECT_EQ(rawValue(MultiRouteType::ArrivalTime), "ArrivalTime");
}

// Each request kind, reading its URL.
struct RequestKind {
    const char* name;
    std::function<std::shared_ptr<ZVBaseRequest>()> make;
};

std::vector<RequestKind> routingRequests() {
    return {
        {"route", [] { return std::make_shared<ZVRouteRequest>(kSanFrancisco, kLosAngeles); }},
        {"multi-route",
         [] {
             return std::make_shared<ZVMultiRouteRequest>(std::vector{kSanFrancisco, kLosAngeles});
         }},
        {"boundary", [] { return std::make_shared<ZVBoundaryRequest>(); }},
    };
}

std::vector<RequestKind> searchRequests() {
    return {
        {"suggest", [] { return std::make_shared<ZVSuggestRequest>("cafe", kLosAngeles); }},
        {"candidates",
         [] { return std::make_shared<ZVAddressCandidatesRequest>("1 Main St", kLosAngeles); }},
        {"reverse", [] { return std::make_shared<ZVReverseGeocodeRequest>(kLosAngeles); }},
    };
}

void expectNoAddressAndParametersKept(const std::vector<RequestKind>& kinds) {
    for (const auto& kind : kinds) {
        auto request = kind.make();
        request->setParameters(ZVBaseRequest::Parameters{{"kept", "x"}});
        EXPECT_FALSE(request->url()) << kind.name;
        EXPECT_EQ(request->parameters(), (ZVBaseRequest::Parameters{{"kept", "x"}})) << kind.name;
    }
}

TEST_F(RoutingRequestsTest, NoAddressWithoutConfiguration) {
    expectNoAddressAndParametersKept(routingRequests());
    expectNoAddressAndParametersKept(searchRequests());
}

TEST_F(RoutingRequestsTest, NoAddressWithoutARootText) {
    loadRoots(42, std::nullopt);
    expectNoAddressAndParametersKept(routingRequests());
    expectNoAddressAndParametersKept(searchRequests());
}

TEST_F(RoutingRequestsTest, NoAddressWhenTheJoinedTextIsNoURL) {
    loadRoots("not a root", "http://find example");
    for (const auto& kinds : {routingRequests(), searchRequests()}) {
        for (const auto& kind : kinds) {
            EXPECT_FALSE(kind.make()->url()) << kind.name;
        }
    }
}

TEST_F(RoutingRequestsTest, BoundaryAddressIsTheRootAndPathAlone) {
    loadRootsAtStandIn();
    ZVBoundaryRequest request;
    const auto url = request.url();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), server.baseURL() + "/v5/boundary");
    EXPECT_FALSE(request.parameters());
    EXPECT_FALSE(request.includeAccessToken());
}

TEST_F(RoutingRequestsTest, SearchFreeTextsArePercentEncodedAndLocationIsLonLat) {
    loadRootsAtStandIn();
    const CLLocationCoordinate2D location{34.0, -118.5};
    const ZVSearchExtent extent({33.7, -118.5}, {34.3, -117.9});
    const std::string text = "caf\xC3\xA9 & co=1%+#?/~";
    const std::string encoded = "caf%C3%A9%20%26%20co%3D1%25%2B%23%3F%2F~";
    struct Case {
        const char* name;
        std::shared_ptr<ZVBaseRequest> request;
        std::string path;
        Pairs pairs;
    };
    for (const auto& [name, request, path, pairs] : std::vector<Case>{
             {"suggest",
              std::make_shared<ZVSuggestRequest>(text, location),
              "/api/v1/suggest",
              {{"text", encoded}, {"location", "-118.5,34.0"}}},
             {"suggest in extent",
              std::make_shared<ZVSuggestRequest>(text, location, extent),
              "/api/v1/suggest",
              {{"text", encoded},
               {"location", "-118.5,34.0"},
               {"searchExtent", "-118.5,33.7,-117.9,34.3"}}},
             {"candidates",
              std::make_shared<ZVAddressCandidatesRequest>(text, location),
              "/api/v1/findAddressCandidates",
              {{"singleLine", encoded}, {"location", "-118.5,34.0"}}},
             {"candidates with key",
              std::make_shared<ZVAddressCandidatesRequest>("1 Main St", CLLocationCoordinate2D{},
                                                           extent, "a+b/c=="),
              "/api/v1/findAddressCandidates",
              {{"singleLine", "1%20Main%20St"},
               {"location", "0.0,0.0"},
               {"searchExtent", "-118.5,33.7,-117.9,34.3"},
               {"magicKey", "a%2Bb%2Fc%3D%3D"}}},
             {"reverse",
              std::make_shared<ZVReverseGeocodeRequest>(CLLocationCoordinate2D{}),
              "/api/v1/reverseGeocode",
              {{"location", "0.0,0.0"}}},
         }) {
        const auto url = request->url();
        ASSERT_TRUE(url) << name;
        EXPECT_EQ(url->path(), path) << name;
        EXPECT_EQ(queryPairs(url), pairs) << name;
        EXPECT_TRUE(request->includeAccessToken()) << name;
    }
}

TEST_F(RoutingRequestsTest, RootsAreJoinedAsPlainText) {
    loadRoots(server.baseURL() + "/", server.baseURL() + "/");
    EXPECT_EQ(ZVReverseGeocodeRequest(kLosAngeles).url()->path(), "//api/v1/reverseGeocode");
    EXPECT_EQ(ZVBoundaryRequest().url()->path(), "//v5/boundary");
}

}  // namespace
