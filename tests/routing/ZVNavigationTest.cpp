#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "routing/ZVFind.h"
#include "routing/ZVNavigation.h"
#include "tests/routing/RoutingServiceFixture.h"

namespace {

const CLLocationCoordinate2D kStart{37.774929, -122.4194};
const CLLocationCoordinate2D kEnd{34.05, -118.25};

const std::string kRouteBody = R"({"distance": 1.5, "duration": 4, "points": [
    {"lat": 37.774929, "lon": -122.4194, "t": 0, "say": ["Head north"]},
    {"lat": 37.78, "lon": -122.41, "t": 30, "d": 0.4,
     "turn": {"dir": "right", "st": {"name": "Main St", "func": "arterial"}}}]})";
const std::string kMultiRouteBody =
    R"({"distance": 3, "duration": 9, "routeSegments": [)" + kRouteBody + ", " + kRouteBody + "]}";
const std::string kServerError =
    R"({"error": {"code": 7, "details": ["no route", "second"], "message": "m"}})";
const std::string kSquareArea = R"({"type": "FeatureCollection", "features": [{"type": "Feature",
    "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [10, 0], [10, 10], [0, 10]]]}}]})";

std::shared_ptr<ZVRouteRequest> routeRequest() {
    return std::make_shared<ZVRouteRequest>(kStart, kEnd);
}

std::shared_ptr<ZVMultiRouteRequest> multiRouteRequest() {
    return std::make_shared<ZVMultiRouteRequest>(std::vector{kStart, kEnd});
}

class NavigationTest : public RoutingServiceTest {};

TEST_F(NavigationTest, RouteWithTheConfigurationCachedGivesTheRunningTaskAndTheDecodedRoute) {
    loadRootsAtStandIn();
    server.respond("GET", "/v4/route", LoopbackReply::json(kRouteBody));
    auto request = routeRequest();
    HandlerCalls<ZVRouteResponse> calls;
    auto task = ZVNavigation::route(request, calls.handler());
    ASSERT_TRUE(task);
    ASSERT_TRUE(calls.waitFor(1));

    const auto call = calls.calls()[0];
    EXPECT_TRUE(call.onMainThread);
    EXPECT_EQ(call.response->task(), task);
    EXPECT_EQ(call.response->request(), request);
    EXPECT_FALSE(call.response->error());
    ASSERT_TRUE(call.response->route());
    const auto& points = call.response->route()->points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->say(), std::vector<std::string>{"Head north"});
    EXPECT_EQ(points[1]->turn()->street()->function(), ZVStreet::ZVStreetFunction::arterial);
    EXPECT_EQ(call.response->route()->totalDistanceInMiles(), 1.5);

    const auto sent = server.requestsTo("/v4/route");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("startLat"), "37.774929");
    EXPECT_EQ(sent[0].param("requestType"), "DepartureTime");
}

TEST_F(NavigationTest, MultiRouteGivesItsSegmentsAndNoRoute) {
    loadRootsAtStandIn();
    server.respond("GET", "/v5/route", LoopbackReply::json(kMultiRouteBody));
    HandlerCalls<ZVMultiRouteResponse> calls;
    EXPECT_TRUE(ZVNavigation::route(multiRouteRequest(), calls.handler()));
    ASSERT_TRUE(calls.waitFor(1));

    const auto response = calls.calls()[0].response;
    EXPECT_FALSE(response->error());
    EXPECT_FALSE(response->route());
    ASSERT_TRUE(response->multiRoute());
    EXPECT_EQ(response->multiRoute()->routeSegments().size(), 2u);
    EXPECT_EQ(response->multiRoute()->totalDurationInMinutes(), 9.0);
    EXPECT_EQ(server.requestsTo("/v5/route")[0].param("coords"),
              "37.774929,-122.4194;34.05,-118.25;");
}

TEST_F(NavigationTest, CallBeforeTheConfigurationWaitsThenSendsOnce) {
    scriptRoots(server.baseURL(), std::nullopt);
    server.respond("GET", "/v5/route", LoopbackReply::json(kMultiRouteBody));
    HandlerCalls<ZVMultiRouteResponse> calls;
    EXPECT_FALSE(ZVNavigation::route(multiRouteRequest(), calls.handler()));
    ASSERT_TRUE(calls.waitFor(1));
    drainMainLoop();

    ASSERT_EQ(calls.count(), 1u);
    EXPECT_TRUE(calls.calls()[0].onMainThread);
    EXPECT_TRUE(calls.calls()[0].response->task());
    EXPECT_TRUE(calls.calls()[0].response->multiRoute());
    EXPECT_EQ(server.requestsTo("/v5/route").size(), 1u);
}

TEST_F(NavigationTest, WithoutANavigationRootNothingIsSent) {
    loadRoots(std::nullopt, server.baseURL());
    HandlerCalls<ZVRouteResponse> route;
    HandlerCalls<ZVMultiRouteResponse> multiRoute;
    HandlerCalls<ZVBoundaryResponse> boundary;
    EXPECT_FALSE(ZVNavigation::route(routeRequest(), route.handler()));
    EXPECT_FALSE(ZVNavigation::route(multiRouteRequest(), multiRoute.handler()));
    EXPECT_FALSE(ZVNavigation::getBoundary(boundary.handler()));
    ASSERT_TRUE(route.waitFor(1) && multiRoute.waitFor(1) && boundary.waitFor(1));

    for (const auto* path : {"/v4/route", "/v5/route", "/v5/boundary"}) {
        EXPECT_TRUE(server.requestsTo(path).empty()) << path;
    }
    // The service core answers an unsendable request with an unsent bad-address response.
    const auto unsent = route.calls()[0].response;
    EXPECT_FALSE(unsent->wasSent());
    ASSERT_TRUE(unsent->error());
    EXPECT_EQ(unsent->error()->code(), NSURLErrorBadURL);
    EXPECT_FALSE(unsent->route());
    EXPECT_FALSE(multiRoute.calls()[0].response->multiRoute());
    EXPECT_FALSE(boundary.calls()[0].response->featureCollection());
}

// Builds a route response from a made-up exchange, as the session would deliver it; the request
// was never stamped, so no log record goes out.
template <class Response>
std::shared_ptr<Response> answer(std::optional<int> status, std::optional<std::string> body,
                                 std::optional<NSError> error = std::nullopt) {
    ZVBaseResponse::Exchange exchange;
    exchange.request = routeRequest();
    exchange.data = std::move(body);
    exchange.error = std::move(error);
    if (status) {
        exchange.response = std::make_shared<HTTPURLResponse>(
            *URL::parse("http://127.0.0.1/v4/route"), *status, HTTPHeaderFields{});
    }
    return ZVBaseResponse::make<Response>(std::move(exchange));
}

TEST(RouteResponseErrorTest, FailuresCarryTheWholeBodyAsTheirOnlyText) {
    const auto timedOut = NSError::urlError(NSURLErrorTimedOut);
    struct Case {
        const char* name;
        std::optional<int> status;
        std::optional<std::string> body;
        std::optional<NSError> transportError;
        std::string domain;  // empty: the response class's
        std::int64_t code;
        std::string description;
    };
    for (const auto& c : std::vector<Case>{
             {"server object under 500", 500, kServerError, std::nullopt, "", 7, kServerError},
             {"server object under 200", 200, R"({"error": {"message": "m"}})", std::nullopt, "", 0,
              R"({"error": {"message": "m"}})"},
             {"plain text under 400", 400, "bad coords", std::nullopt, "", 400, "bad coords"},
             {"empty body under 404", 404, "", std::nullopt, "", 404, ""},
             {"no body under 404", 404, std::nullopt, std::nullopt, "", 404,
              HTTPURLResponse::localizedStringForStatusCode(404)},
             {"body not UTF-8 under 503", 503, "\xff\xfe", std::nullopt, "", 503,
              HTTPURLResponse::localizedStringForStatusCode(503)},
             {"transport failure with a body", std::nullopt, "partial", timedOut, NSURLErrorDomain,
              NSURLErrorTimedOut, "partial"},
             {"transport failure without a body", std::nullopt, std::nullopt, timedOut,
              NSURLErrorDomain, NSURLErrorTimedOut, timedOut.localizedDescription()},
             {"cancelled with a body", std::nullopt, "partial",
              NSError::urlError(NSURLErrorCancelled), NSURLErrorDomain, NSURLErrorCancelled,
              NSError::urlError(NSURLErrorCancelled).localizedDescription()},
         }) {
        auto route = answer<ZVRouteResponse>(c.status, c.body, c.transportError);
        auto multi = answer<ZVMultiRouteResponse>(c.status, c.body, c.transportError);
        for (const ZVBaseResponse* response : {static_cast<ZVBaseResponse*>(route.get()),
                                               static_cast<ZVBaseResponse*>(multi.get())}) {
            ASSERT_TRUE(response->error()) << c.name;
            const auto& error = *response->error();
            EXPECT_EQ(error.domain(), c.domain.empty() ? response->errorDomain() : c.domain)
                << c.name;
            EXPECT_EQ(error.code(), c.code) << c.name;
            EXPECT_EQ(error.localizedDescription(), c.description) << c.name;
            EXPECT_FALSE(error.localizedFailureReason()) << c.name;
        }
        EXPECT_EQ(route->errorDomain(), "ZelvanoKit.ZVRouteResponse");
        EXPECT_EQ(multi->errorDomain(), "ZelvanoKit.ZVMultiRouteResponse");
        EXPECT_FALSE(route->route()) << c.name;
        EXPECT_FALSE(multi->multiRoute()) << c.name;
    }
}

TEST(RouteResponseErrorTest, SuccessfulAnswersDecodeTheirBody) {
    struct Case {
        std::string body;
        std::size_t points;
    };
    for (const auto& [body, points] :
         std::vector<Case>{{kRouteBody, 2}, {"{}", 0}, {R"({"points": "none"})", 0}}) {
        auto route = answer<ZVRouteResponse>(200, body);
        EXPECT_FALSE(route->error()) << body;
        ASSERT_TRUE(route->route()) << body;
        EXPECT_EQ(route->route()->points().size(), points) << body;
    }
    auto multi = answer<ZVMultiRouteResponse>(200, "{}");
    EXPECT_FALSE(multi->error());
    ASSERT_TRUE(multi->multiRoute());
    EXPECT_TRUE(multi->multiRoute()->routeSegments().empty());
    EXPECT_FALSE(multi->route());
}

TEST_F(NavigationTest, FailedAnswersReachTheHostWithTheBodyText) {
    loadRootsAtStandIn();
    struct Case {
        LoopbackReply reply;
        std::int64_t code;
        std::string description;
    };
    for (const auto& [reply, code, description] : std::vector<Case>{
             {LoopbackReply::json(kServerError, 500), 7, kServerError},
             {LoopbackReply::empty(404), 404, ""},
         }) {
        server.respond("GET", "/v4/route", reply);
        HandlerCalls<ZVRouteResponse> calls;
        ZVNavigation::route(routeRequest(), calls.handler());
        ASSERT_TRUE(calls.waitFor(1));
        const auto response = calls.calls()[0].response;
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->domain(), "ZelvanoKit.ZVRouteResponse");
        EXPECT_EQ(response->error()->code(), code);
        EXPECT_EQ(response->error()->userInfo(),
                  (NSError::UserInfo{{NSLocalizedDescriptionKey, description}}));
        EXPECT_FALSE(response->route());
    }
}

TEST_F(NavigationTest, CancelledTaskKeepsTheSessionsCancellationError) {
    loadRootsAtStandIn();
    server.respond("GET", "/v5/route", LoopbackReply::json(kMultiRouteBody).withDelay(5));
    HandlerCalls<ZVMultiRouteResponse> calls;
    auto task = ZVNavigation::route(multiRouteRequest(), calls.handler());
    ASSERT_TRUE(task);
    task->cancel();
    ASSERT_TRUE(calls.waitFor(1));

    const auto response = calls.calls()[0].response;
    ASSERT_TRUE(response->error());
    EXPECT_TRUE(response->isCancelled());
    EXPECT_EQ(response->error()->domain(), NSURLErrorDomain);
    EXPECT_EQ(response->error()->localizedDescription(),
              NSError::urlError(NSURLErrorCancelled).localizedDescription());
    EXPECT_EQ(response->task(), task);
    EXPECT_FALSE(response->multiRoute());
}

TEST_F(NavigationTest, BoundaryIsTheServiceAreaWhenTheBodyIsACollection) {
    loadRootsAtStandIn();
    struct Case {
        std::string body;
        bool isCollection;
    };
    for (const auto& [body, isCollection] : std::vector<Case>{
             {kSquareArea, true},
             {R"({"type": "Feature", "geometry": null})", false},
             {R"({"type": "FeatureCollection", "features": []})", true},
             {kServerError, false},
         }) {
        server.respond("GET", "/v5/boundary", LoopbackReply::json(body));
        HandlerCalls<ZVBoundaryResponse> calls;
        EXPECT_TRUE(ZVNavigation::getBoundary(calls.handler()));
        ASSERT_TRUE(calls.waitFor(1));
        const auto area = calls.calls()[0].response->featureCollection();
        EXPECT_EQ(area != nullptr, isCollection) << body;
        EXPECT_EQ(area && area->contains({5, 5}), body == kSquareArea) << body;
    }
    for (const auto& sent : server.requestsTo("/v5/boundary")) {
        EXPECT_TRUE(sent.query.empty());
    }
}

// Every operation of both services, counting the answers it got.
struct Operation {
    const char* path;
    bool carriesToken;
    std::function<void(std::shared_ptr<std::atomic<int>>)> run;
};

std::vector<Operation> everyOperation() {
    auto count = [](std::shared_ptr<std::atomic<int>> answers) {
        return [answers](auto) { ++*answers; };
    };
    const CLLocationCoordinate2D here{34.05, -118.25};
    return {
        {"/v4/route", true,
         [=](auto answers) { ZVNavigation::route(routeRequest(), count(answers)); }},
        {"/v5/route", true,
         [=](auto answers) { ZVNavigation::route(multiRouteRequest(), count(answers)); }},
        {"/v5/boundary", false, [=](auto answers) { ZVNavigation::getBoundary(count(answers)); }},
        {"/api/v1/suggest", true,
         [=](auto answers) {
             ZVFind::suggest(std::make_shared<ZVSuggestRequest>("cafe", here), count(answers));
         }},
        {"/api/v1/findAddressCandidates", true,
         [=](auto answers) {
             ZVFind::addressCandidates(std::make_shared<ZVAddressCandidatesRequest>("1 Main", here),
                                       count(answers));
         }},
        {"/api/v1/reverseGeocode", true,
         [=](auto answers) {
             ZVFind::reverseGeocode(std::make_shared<ZVReverseGeocodeRequest>(here),
                                    count(answers));
         }},
    };
}

TEST_F(NavigationTest, AuthorizationIsTheBareTokenOnRoutingAndSearchRequestsOnly) {
    loadRootsAtStandIn();
    const auto operations = everyOperation();
    for (const auto& token :
         {std::optional<std::string>("host token 1"), std::optional<std::string>()}) {
        ZelvanoKit::setAccessToken(token);
        auto answers = std::make_shared<std::atomic<int>>(0);
        for (const auto& operation : operations) {
            operation.run(answers);
        }
        ASSERT_TRUE(pumpMainLoopUntil([&] { return *answers == int(operations.size()); }));
        for (const auto& operation : operations) {
            const auto sent = server.requestsTo(operation.path);
            ASSERT_EQ(sent.size(), 1u) << operation.path;
            if (token && operation.carriesToken) {
                EXPECT_EQ(sent[0].headerCount("Authorization"), 1u) << operation.path;
                EXPECT_EQ(sent[0].header("Authorization"), token) << operation.path;
            } else {
                EXPECT_FALSE(sent[0].header("Authorization")) << operation.path;
            }
        }
        server.clearRequests();
    }
}

}  // namespace
