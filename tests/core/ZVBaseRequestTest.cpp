#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ZVBaseObject.h"
#include "core/ZVBaseRequest.h"
#include "core/ZVQueryEncoding.h"
#include "core/ZelvanoKit.h"
#include "tests/support/CommaDecimalLocale.h"
#include "tests/support/kit/TestResponses.h"

namespace {

const std::string kAddress = "http://127.0.0.1:9/path";

class RequestForms : public ::testing::Test {
protected:
    void SetUp() override { ZelvanoKit::resetForTesting(); }
    void TearDown() override { ZelvanoKit::resetForTesting(); }
};

TEST_F(RequestForms, QueryStringWritesEveryValueAsItsTextUnescaped) {
    struct Case {
        ZVBaseRequest::Parameters parameters;
        std::set<std::string> acceptable;
    };
    const Case cases[] = {
        {{{"a", "x"}}, {"?a=x"}},
        {{{"a", "x"}, {"b", 2.5}}, {"?a=x&b=2.5", "?b=2.5&a=x"}},
        {{{"t", "a b&c=d"}}, {"?t=a b&c=d"}},
        {{{"n", 12.0}}, {"?n=12.0"}},
        {{{"n", 0.000621371}}, {"?n=0.000621371"}},
        {{{"n", 1e21}}, {"?n=1e+21"}},
        {{{"n", std::numeric_limits<double>::quiet_NaN()}}, {"?n=nan"}},
        {{{"i", -5}}, {"?i=-5"}},
        {{{"flag", true}}, {"?flag=true"}},
        {{}, {""}},
    };
    for (const auto& c : cases) {
        ZVBaseRequest request;
        request.setParameters(c.parameters);
        const auto first = request.requestString();
        EXPECT_TRUE(c.acceptable.count(first)) << first;
        EXPECT_EQ(request.requestString(), first) << "a second reading starts again with '?'";
    }
    ZVBaseRequest withoutParameters;
    EXPECT_EQ(withoutParameters.requestString(), "");
}

TEST_F(RequestForms, QueryNumbersKeepThePointUnderACommaDecimalLocale) {
    CommaDecimalLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no comma-decimal locale could be made";
    }
    ZVBaseRequest request;
    request.setParameters(ZVBaseRequest::Parameters{{"lat", 37.774929}, {"speed", 0.0}});
    EXPECT_EQ(request.requestString(), "?lat=37.774929&speed=0.0");
}

TEST_F(RequestForms, AuthorizationOnlyWhenAskedForAndATokenIsSet) {
    struct Case {
        bool includeToken;
        std::optional<std::string> token;
        std::optional<std::string> header;
    };
    const Case cases[] = {
        {true, "host-token", "host-token"},
        {true, std::nullopt, std::nullopt},
        {false, "host-token", std::nullopt},
        {false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ZelvanoKit::setAccessToken(c.token);
        FixedAddressRequest request(kAddress, c.includeToken);
        auto get = request.request();
        auto post = request.postRequest();
        ASSERT_TRUE(get && post);
        EXPECT_EQ(get->valueForHTTPHeaderField("Authorization"), c.header);
        EXPECT_EQ(post->valueForHTTPHeaderField("Authorization"), c.header);
    }
}

TEST_F(RequestForms, GetFormIsTheAddressAndStampsTheSendTime) {
    FixedAddressRequest request(kAddress);
    EXPECT_FALSE(request.timestamp());
    auto get = request.request();
    ASSERT_TRUE(get);
    EXPECT_EQ(get->url().absoluteString(), kAddress);
    EXPECT_EQ(get->httpMethod(), "GET");
    EXPECT_FALSE(get->httpBody());
    EXPECT_TRUE(request.timestamp());
    EXPECT_EQ(request.deleteRequest()->httpMethod(), "DELETE");
}

TEST_F(RequestForms, PostFormCarriesTheParametersAsCompactJSON) {
    FixedAddressRequest request(kAddress);
    request.setParameters(ZVBaseRequest::Parameters{{"k", "v"}});
    auto post = request.postRequest();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->httpMethod(), "POST");
    EXPECT_EQ(post->httpBody(), R"({"k":"v"})");
    EXPECT_EQ(post->valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(post->valueForHTTPHeaderField("Content-Length"), "9");
    EXPECT_TRUE(request.timestamp());
}

TEST_F(RequestForms, PostFormWithoutABodyWhenThereIsNothingToWrite) {
    struct Case {
        std::string name;
        std::optional<ZVBaseRequest::Parameters> parameters;
    };
    const Case cases[] = {
        {"no parameters", std::nullopt},
        {"a number JSON cannot hold", ZVBaseRequest::Parameters{{"x", std::nan("")}}},
        {"text that is not UTF-8", ZVBaseRequest::Parameters{{"x", "\xff\xfe"}}},
    };
    for (const auto& c : cases) {
        FixedAddressRequest request(kAddress);
        request.setParameters(c.parameters);
        auto post = request.postRequest();
        ASSERT_TRUE(post) << c.name;
        EXPECT_EQ(post->httpMethod(), "POST") << c.name;
        EXPECT_FALSE(post->httpBody()) << c.name;
        EXPECT_FALSE(post->valueForHTTPHeaderField("Content-Type")) << c.name;
        EXPECT_FALSE(post->valueForHTTPHeaderField("Content-Length")) << c.name;
    }
}

TEST_F(RequestForms, NoAddressMeansNoFormAndNoSendTime) {
    ZelvanoKit::setAccessToken("host-token");
    struct Case {
        std::optional<std::string> address;
    };
    for (const auto& c : {Case{std::nullopt}, Case{"not an address"}, Case{"http://h/a b"}}) {
        FixedAddressRequest request(c.address, true);
        EXPECT_FALSE(request.request());
        EXPECT_FALSE(request.postRequest());
        EXPECT_FALSE(request.timestamp());
    }
}

TEST(QueryEncoding, FreeTextKeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"Turn left", "Turn%20left"}, {"a&b=c+d?e/f#g", "a%26b%3Dc%2Bd%3Fe%2Ff%23g"},
        {"100%", "100%25"},           {"caf\xc3\xa9", "caf%C3%A9"},
        {"A-z_0.9~", "A-z_0.9~"},     {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncodedQueryValue(c.text), c.encoded);
    }
}

TEST(ZVBaseObject, GetValueGivesNothingWithoutJSONAndNullForAMissingMember) {
    ZVBaseObject withoutJSON;
    EXPECT_FALSE(withoutJSON.getValue("a"));

    ZVBaseObject object(JSONValue::parse(R"({"a": 1, "lat": 2.5})"));
    ASSERT_TRUE(object.getValue("b"));
    EXPECT_TRUE(object.getValue("b")->isNull());
    EXPECT_FALSE(object.getValue("b")->number());
    EXPECT_EQ(object.getValue("a")->number(), 1.0);
    EXPECT_EQ(object.getValue(ZVResponseKey::latitude)->number(), 2.5);

    ZVBaseObject notAnObject(JSONValue::parse("[1, 2]"));
    EXPECT_TRUE(notAnObject.getValue("a")->isNull());
}

}  // namespace
