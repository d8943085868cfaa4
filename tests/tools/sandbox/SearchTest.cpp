#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

class SearchTest : public SandboxFixture {
protected:
    std::string near() const {
        const auto& origin = server->settings().gridOrigin;
        return "location=" + std::to_string(origin.longitude) + "," +
               std::to_string(origin.latitude);
    }
    nlohmann::json suggestions(const std::string& encodedText) {
        auto result = get("/api/v1/suggest?text=" + encodedText + "&" + near());
        EXPECT_EQ(result->status, 200) << result->body;
        return json(result)["suggestions"];
    }
    nlohmann::json candidates(const std::string& query) {
        auto result = get("/api/v1/findAddressCandidates?" + query + "&" + near());
        EXPECT_EQ(result->status, 200) << result->body;
        return json(result)["candidates"];
    }
    nlohmann::json reverse(double lon, double lat) {
        auto result = get("/api/v1/reverseGeocode?location=" + std::to_string(lon) + "," +
                          std::to_string(lat));
        EXPECT_EQ(result->status, 200) << result->body;
        return json(result);
    }
};

TEST_F(SearchTest, SuggestFindsGazetteerPlacesWithTheMembersTheKitReads) {
    auto found = suggestions("central%20libr");
    ASSERT_EQ(found.size(), 1u);
    auto& suggestion = found[0];
    EXPECT_EQ(suggestion["origin"], "Zelvano");
    EXPECT_EQ(suggestion["provide"], "Zelvano");
    EXPECT_TRUE(suggestion["text"].get<std::string>().starts_with("Central Library, "));
    EXPECT_TRUE(suggestion["magicKey"].is_string());
    EXPECT_TRUE(suggestion["score"].is_number());
    EXPECT_TRUE(suggestion["rating"].is_number());
    EXPECT_TRUE(suggestion["reviewCount"].is_number_integer());
    EXPECT_EQ(suggestion["categories"], nlohmann::json::array({"Library"}));

    EXPECT_TRUE(suggestions("zz%20nowhere").empty());
    // A category word finds every place of it; the nearest comes first among equals.
    EXPECT_GE(suggestions("corner").size(), 2u);
}

TEST_F(SearchTest, SuggestKeepsToTheSearchExtent) {
    auto all = suggestions("a");
    ASSERT_GE(all.size(), 2u);
    auto result =
        get("/api/v1/suggest?text=library&" + near() + "&searchExtent=-122.0,38.0,-121.9,38.1");
    ASSERT_EQ(result->status, 200);
    EXPECT_TRUE(json(result)["suggestions"].empty());
    expectServerError(get("/api/v1/suggest?text=library&" + near() + "&searchExtent=1,2,3"), 400);
}

TEST_F(SearchTest, MagicKeyOfASuggestionGivesItsPlaceAsTheOnlyCandidate) {
    auto suggestion = suggestions("grand%20hotel").at(0);
    std::string key = suggestion["magicKey"];
    auto found = candidates("singleLine=Grand%20Hotel&magicKey=" + key);
    ASSERT_EQ(found.size(), 1u);
    auto& candidate = found[0];
    EXPECT_EQ(candidate["score"], 100);
    EXPECT_EQ(candidate["attributes"]["magicKey"], key);
    EXPECT_EQ(candidate["attributes"]["Addr_type"], "POI");
    EXPECT_TRUE(
        candidate["attributes"]["Match_addr"].get<std::string>().starts_with("Grand Hotel"));
    EXPECT_TRUE(candidate["address"].is_string());
    ASSERT_TRUE(candidate["location"]["x"].is_number());
    ASSERT_TRUE(candidate["location"]["y"].is_number());

    // The place's location reverse-geocodes to the address it is listed at.
    auto address = reverse(candidate["location"]["x"], candidate["location"]["y"])["address"];
    EXPECT_EQ(candidate["attributes"]["Match_addr"],
              "Grand Hotel, " + address["Match_addr"].get<std::string>());
}

TEST_F(SearchTest, StreetAddressesGeocodeOntoTheirStreetAndBack) {
    struct Case {
        const char* singleLine;
        const char* address;
    };
    const std::vector<Case> cases = {
        {"2600%20Oak%20Avenue", "2600 Oak Avenue"},
        {"2700%20maple%20ave%2C%20Sandbox%20City", "2700 Maple Avenue"},
        {"2550%2027th%20St", "2550 27th Street"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.singleLine);
        auto found = candidates(std::string("singleLine=") + test.singleLine);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]["attributes"]["Addr_type"], "PointAddress");
        auto back = reverse(found[0]["location"]["x"], found[0]["location"]["y"]);
        EXPECT_EQ(back["address"]["Address"], test.address);
        for (const char* member : {"Match_addr", "City", "Region", "Postal", "CountryCode",
                                   "Neighborhood", "Subregion", "Loc_name", "PostalExt"}) {
            EXPECT_TRUE(back["address"][member].is_string()) << member;
        }
        EXPECT_EQ(back["location"]["x"], found[0]["location"]["x"]);
        EXPECT_EQ(back["location"]["y"], found[0]["location"]["y"]);
    }
    // Oak Avenue runs north-south through the grid's origin.
    auto oak = candidates("singleLine=2600%20Oak%20Avenue").at(0);
    EXPECT_NEAR(oak["location"]["x"].get<double>(), server->settings().gridOrigin.longitude, 1e-9);
}

TEST_F(SearchTest, SearchQueriesWithBadParametersGetTheErrorObject) {
    const std::vector<std::string> requests = {
        "/api/v1/suggest?location=-122.4193,37.7793",
        "/api/v1/suggest?text=cafe",
        "/api/v1/suggest?text=cafe&location=37.7793",
        "/api/v1/findAddressCandidates?location=-122.4193,37.7793",
        "/api/v1/reverseGeocode",
        "/api/v1/reverseGeocode?location=north,south",
        // Far outside the service area there is no address.
        "/api/v1/reverseGeocode?location=2.35,48.85",
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request);
        expectServerError(get(request), 400);
    }
}

}  // namespace
