#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "routing/ZVFind.h"
#include "tests/routing/RoutingServiceFixture.h"

namespace {

const CLLocationCoordinate2D kHere{34.05, -118.25};

class FindTest : public RoutingServiceTest {};

TEST_F(FindTest, SuggestSendsTheTextEncodedAndKeepsTheServicesOrder) {
    loadRootsAtStandIn();
    server.respond("GET", "/api/v1/suggest", LoopbackReply::json(R"({"suggestions": [
        {"text": "Caf\u00e9 100%", "magicKey": "k1", "origin": "Yelp"},
        {"text": "Second", "origin": "OSM"},
        {"text": "Caf\u00e9 100%", "magicKey": "k1", "origin": "Yelp"}]})"));
    const std::string text = "caf\xC3\xA9 100% & more";
    HandlerCalls<ZVSuggestResponse> calls;
    auto task = ZVFind::suggest(std::make_shared<ZVSuggestRequest>(text, kHere), calls.handler());
    ASSERT_TRUE(task);
    ASSERT_TRUE(calls.waitFor(1));

    const auto sent = server.requestsTo("/api/v1/suggest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].query.find("text=caf%C3%A9%20100%25%20%26%20more"), std::string::npos)
        << sent[0].query;
    EXPECT_EQ(sent[0].param("text"), text);
    EXPECT_EQ(sent[0].param("location"), "-118.25,34.05");
    EXPECT_EQ(sent[0].params.size(), 2u);

    const auto call = calls.calls()[0];
    EXPECT_TRUE(call.onMainThread);
    EXPECT_EQ(call.response->task(), task);
    EXPECT_FALSE(call.response->error());
    const auto& suggestions = call.response->suggestions();
    ASSERT_EQ(suggestions.size(), 3u);
    EXPECT_EQ(suggestions[0]->text(), "Caf\xC3\xA9 100%");
    EXPECT_EQ(suggestions[1]->origin(), ZVOrigin::OSM);
    EXPECT_EQ(suggestions[2]->magicKey(), "k1");
}

TEST_F(FindTest, SuggestionsAreEmptyWithoutAUsableList) {
    loadRootsAtStandIn();
    struct Case {
        LoopbackReply reply;
        bool failed;
    };
    for (const auto& [reply, failed] : std::vector<Case>{
             {LoopbackReply::json(R"({"suggestions": []})"), false},
             {LoopbackReply::json(R"({})"), false},
             {LoopbackReply::json(R"({"suggestions": {"text": "x"}})"), false},
             {LoopbackReply::json(R"({"suggestions": [{"text": "x"}]})", 500), true},
             {LoopbackReply::json(R"({"error": {"code": 3}, "suggestions": [{}]})"), true},
         }) {
        server.respond("GET", "/api/v1/suggest", reply);
        HandlerCalls<ZVSuggestResponse> calls;
        ZVFind::suggest(std::make_shared<ZVSuggestRequest>("x", kHere), calls.handler());
        ASSERT_TRUE(calls.waitFor(1));
        const auto response = calls.calls()[0].response;
        EXPECT_TRUE(response->suggestions().empty()) << reply.body;
        EXPECT_EQ(response->error().has_value(), failed) << reply.body;
    }
}

TEST_F(FindTest, AddressCandidatesSendTheirPairsAndDecodeEachCandidate) {
    loadRootsAtStandIn();
    server.respond("GET", "/api/v1/findAddressCandidates", LoopbackReply::json(R"({"candidates": [
        {"address": "1 Main St", "location": {"x": -118.25, "y": 34.05},
         "attributes": {"Match_addr": "1 Main St, LA"}},
        {"address": "1 Main Ave"}]})"));
    HandlerCalls<ZVAddressCandidatesResponse> calls;
    const ZVSearchExtent extent({33.7, -118.5}, {34.3, -117.9});
    ZVFind::addressCandidates(
        std::make_shared<ZVAddressCandidatesRequest>("1 Main", kHere, extent, "key+/="),
        calls.handler());
    ASSERT_TRUE(calls.waitFor(1));

    const auto sent = server.requestsTo("/api/v1/findAddressCandidates");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("singleLine"), "1 Main");
    EXPECT_EQ(sent[0].param("magicKey"), "key+/=");
    EXPECT_EQ(sent[0].param("searchExtent"), "-118.5,33.7,-117.9,34.3");

    const auto& candidates = calls.calls()[0].response->candidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0]->location(), CLLocationCoordinate2DMake(34.05, -118.25));
    EXPECT_EQ(candidates[0]->matchAddress(), "1 Main St, LA");
    EXPECT_EQ(candidates[1]->address(), "1 Main Ave");
    EXPECT_EQ(candidates[1]->location(), CLLocationCoordinate2D{});
}

TEST_F(FindTest, ReverseGeocodeGivesTheLocationAndAddressOfASuccessOnly) {
    loadRootsAtStandIn();
    struct Case {
        LoopbackReply reply;
        std::optional<CLLocationCoordinate2D> location;
        std::optional<std::string> city;
        bool hasAddress;
    };
    for (const auto& [reply, location, city, hasAddress] : std::vector<Case>{
             {LoopbackReply::json(R"({"location": {"x": -118.25, "y": 34.05},
                  "address": {"City": "Los Angeles", "Address": "200 N Spring St"}})"),
              CLLocationCoordinate2D{34.05, -118.25}, "Los Angeles", true},
             {LoopbackReply::json("{}"), CLLocationCoordinate2D{}, std::nullopt, true},
             {LoopbackReply::json(R"({"location": {"x": 1, "y": 2}})", 404), std::nullopt,
              std::nullopt, false},
         }) {
        server.respond("GET", "/api/v1/reverseGeocode", reply);
        HandlerCalls<ZVReverseGeocodeResponse> calls;
        ZVFind::reverseGeocode(std::make_shared<ZVReverseGeocodeRequest>(kHere), calls.handler());
        ASSERT_TRUE(calls.waitFor(1));
        const auto response = calls.calls()[0].response;
        EXPECT_EQ(response->location(), location) << reply.body;
        ASSERT_EQ(response->address() != nullptr, hasAddress) << reply.body;
        if (hasAddress) {
            EXPECT_EQ(response->address()->city(), city) << reply.body;
        }
    }
    for (const auto& sent : server.requestsTo("/api/v1/reverseGeocode")) {
        EXPECT_EQ(sent.query, "location=-118.25,34.05");
    }
}

TEST_F(FindTest, WithoutAFindRootNothingIsSent) {
    loadRoots(server.baseURL(), std::nullopt);
    HandlerCalls<ZVSuggestResponse> suggest;
    HandlerCalls<ZVAddressCandidatesResponse> candidates;
    HandlerCalls<ZVReverseGeocodeResponse> reverse;
    EXPECT_FALSE(
        ZVFind::suggest(std::make_shared<ZVSuggestRequest>("x", kHere), suggest.handler()));
    EXPECT_FALSE(ZVFind::addressCandidates(std::make_shared<ZVAddressCandidatesRequest>("x", kHere),
                                           candidates.handler()));
    EXPECT_FALSE(ZVFind::reverseGeocode(std::make_shared<ZVReverseGeocodeRequest>(kHere),
                                        reverse.handler()));
    ASSERT_TRUE(suggest.waitFor(1) && candidates.waitFor(1) && reverse.waitFor(1));
    for (const auto* path :
         {"/api/v1/suggest", "/api/v1/findAddressCandidates", "/api/v1/reverseGeocode"}) {
        EXPECT_TRUE(server.requestsTo(path).empty()) << path;
    }
    EXPECT_FALSE(suggest.calls()[0].response->wasSent());
    EXPECT_FALSE(reverse.calls()[0].response->location());
}

}  // namespace
