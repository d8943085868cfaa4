#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing/ZVAddress.h"
#include "routing/ZVCandidate.h"
#include "routing/ZVSuggestion.h"
#include "tests/routing/JSONFragment.h"

namespace {

using Texts = std::vector<std::string>;

TEST(OriginTest, WordsAreExactAndCaseSensitive) {
    struct Case {
        ZVOrigin origin;
        const char* word;
    };
    for (const auto& [origin, word] : std::vector<Case>{{ZVOrigin::OSM, "OSM"},
                                                        {ZVOrigin::ArcGIS, "ArcGIS"},
                                                        {ZVOrigin::Zelvano, "Zelvano"},
                                                        {ZVOrigin::Yelp, "Yelp"},
                                                        {ZVOrigin::Foursquare, "Foursquare"},
                                                        {ZVOrigin::MapBox, "MapBox"},
                                                        {ZVOrigin::unknown, ""}}) {
        EXPECT_EQ(rawValue(origin), word);
        EXPECT_EQ(fromRawValue<ZVOrigin>(word), origin) << word;
        const auto fragment = nlohmann::json{{"origin", word}};
        EXPECT_EQ(ZVSuggestion(JSONValue(fragment)).origin(), origin) << word;
        EXPECT_EQ(ZVCandidate(JSONValue(fragment)).origin(), origin) << word;
    }
    for (const char* fragment : {R"({"origin": "yelp"})", R"({"origin": "YELP"})",
                                 R"({"origin": "Google"})", R"({"origin": 3})", R"({})"}) {
        EXPECT_EQ(ZVSuggestion(json(fragment)).origin(), ZVOrigin::unknown) << fragment;
    }
    EXPECT_FALSE(fromRawValue<ZVOrigin>("unknown"));
    EXPECT_EQ(ZVSuggestion().origin(), ZVOrigin::unknown);
}

TEST(SuggestionTest, MembersTakeOnlyTheirTypeUnderTheServicesNames) {
    ZVSuggestion suggestion(json(R"({"provide": "Yelp Inc", "score": 97, "reviewCount": 12,
        "providerUrl": "https://p", "menuUrl": "https://m", "phone": "+1 555", "text": "Cafe",
        "categories": ["coffee", "bakery"], "magicKey": "k1", "rating": 4.5, "url": "https://u",
        "price": 2.0})"));
    EXPECT_EQ(suggestion.provider(), "Yelp Inc");
    EXPECT_EQ(suggestion.score(), 97.0);
    EXPECT_EQ(suggestion.reviewCount(), 12);
    EXPECT_EQ(suggestion.providerUrl(), "https://p");
    EXPECT_EQ(suggestion.menuUrl(), "https://m");
    EXPECT_EQ(suggestion.phone(), "+1 555");
    EXPECT_EQ(suggestion.text(), "Cafe");
    EXPECT_EQ(suggestion.categories(), (Texts{"coffee", "bakery"}));
    EXPECT_EQ(suggestion.magicKey(), "k1");
    EXPECT_EQ(suggestion.rating(), 4.5);
    EXPECT_EQ(suggestion.url(), "https://u");
    EXPECT_EQ(suggestion.price(), 2);

    ZVSuggestion mistyped(json(R"({"provider": "Yelp Inc", "score": "97", "reviewCount": "12",
        "price": 2.5, "rating": null, "text": 1, "categories": ["coffee", 1]})"));
    EXPECT_FALSE(mistyped.provider());
    EXPECT_FALSE(mistyped.score());
    EXPECT_FALSE(mistyped.reviewCount());
    EXPECT_FALSE(mistyped.price());
    EXPECT_FALSE(mistyped.rating());
    EXPECT_FALSE(mistyped.text());
    EXPECT_TRUE(mistyped.categories().empty());
    EXPECT_TRUE(ZVSuggestion(json("{}")).categories().empty());
    EXPECT_TRUE(ZVSuggestion().categories().empty());
}

TEST(CandidateTest, LocationIsMadeOnceAndIsZeroWhenMissing) {
    struct Case {
        const char* candidate;
        CLLocationCoordinate2D location;
    };
    for (const auto& [fragment, location] : std::vector<Case>{
             {R"({"location": {"x": -118.25, "y": 34.05}})", {34.05, -118.25}},
             {R"({"location": {"x": -118}})", {0, -118}},
             {R"({"location": {"x": "-118", "y": 34}})", {34, 0}},
             {R"({"location": [1, 2]})", {0, 0}},
             {R"({})", {0, 0}},
             {R"("text")", {0, 0}},
         }) {
        EXPECT_EQ(ZVCandidate(json(fragment)).location(), location) << fragment;
    }
    EXPECT_FALSE(ZVCandidate().location());

    ZVCandidate candidate(json(R"({"location": {"x": 1, "y": 2}})"));
    candidate.setJson(json(R"({"location": {"x": 3, "y": 4}})"));
    EXPECT_EQ(candidate.location(), CLLocationCoordinate2DMake(2, 1));
}

TEST(CandidateTest, AttributesAndTheirInnerMembers) {
    ZVCandidate candidate(json(R"({"address": "1 Main St", "Address": "other", "magicKey": "top",
        "attributes": {"Match_addr": "1 Main St, Town", "magicKey": "inner", "Addr_type": 7},
        "provide": "OSM", "score": 100, "reviewCount": 3, "rating": 4, "phone": "1",
        "providerUrl": "https://p", "categories": ["a"]})"));
    EXPECT_EQ(candidate.address(), "1 Main St");
    EXPECT_EQ(candidate.matchAddress(), "1 Main St, Town");
    EXPECT_EQ(candidate.placeAddress(), "inner");
    EXPECT_FALSE(candidate.addressType());
    ASSERT_TRUE(candidate.attributes());
    EXPECT_EQ(candidate.attributes()->size(), 3u);
    EXPECT_EQ(candidate.attributes()->at("Addr_type").integer(), 7);
    EXPECT_EQ(candidate.provider(), "OSM");
    EXPECT_EQ(candidate.score(), 100.0);
    EXPECT_EQ(candidate.reviewCount(), 3);
    EXPECT_EQ(candidate.rating(), 4.0);
    EXPECT_EQ(candidate.phone(), "1");
    EXPECT_EQ(candidate.providerUrl(), "https://p");
    EXPECT_EQ(candidate.categories(), Texts{"a"});

    ZVCandidate empty(json(R"({"Address": "1 Main St", "magicKey": "top", "attributes": {}})"));
    EXPECT_FALSE(empty.address());
    ASSERT_TRUE(empty.attributes());
    EXPECT_TRUE(empty.attributes()->empty());
    EXPECT_FALSE(empty.placeAddress());
    EXPECT_FALSE(empty.matchAddress());

    for (const char* fragment : {R"({"attributes": "x"})", R"({"attributes": ["x"]})", "{}"}) {
        ZVCandidate without(json(fragment));
        EXPECT_FALSE(without.attributes()) << fragment;
        EXPECT_FALSE(without.matchAddress()) << fragment;
    }
}

TEST(AddressTest, EveryMemberIsATextUnderItsWireName) {
    ZVAddress address(json(R"({"Region": "California", "Postal": "90012",
        "Match_addr": "200 N Spring St", "Loc_name": "City Hall", "Address": "200 N Spring St",
        "CountryCode": "USA", "PostalExt": "3201", "Neighborhood": "Civic Center",
        "Subregion": "Los Angeles County", "City": "Los Angeles"})"));
    EXPECT_EQ(address.region(), "California");
    EXPECT_EQ(address.postal(), "90012");
    EXPECT_EQ(address.matchAddress(), "200 N Spring St");
    EXPECT_EQ(address.locationName(), "City Hall");
    EXPECT_EQ(address.address(), "200 N Spring St");
    EXPECT_EQ(address.countyCode(), "USA");
    EXPECT_EQ(address.postalExtension(), "3201");
    EXPECT_EQ(address.neighborhood(), "Civic Center");
    EXPECT_EQ(address.subregion(), "Los Angeles County");
    EXPECT_EQ(address.city(), "Los Angeles");

    ZVAddress lowerCase(json(R"({"address": "200 N Spring St", "city": "LA", "Postal": 90012})"));
    EXPECT_FALSE(lowerCase.address());
    EXPECT_FALSE(lowerCase.city());
    EXPECT_FALSE(lowerCase.postal());
    EXPECT_FALSE(ZVAddress().region());
}

}  // namespace
