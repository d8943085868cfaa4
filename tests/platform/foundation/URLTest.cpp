#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLRequest.h"

namespace {

struct ValidURLCase {
    std::string text;
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

class URLParsesValidText : public ::testing::TestWithParam<ValidURLCase> {};

TEST_P(URLParsesValidText, IntoItsComponentsKeepingTheText) {
    const auto& expected = GetParam();
    auto url = URL::parse(expected.text);
    ASSERT_TRUE(url.has_value()) << expected.text;
    EXPECT_EQ(url->absoluteString(), expected.text);
    EXPECT_EQ(url->scheme(), expected.scheme);
    EXPECT_EQ(url->host(), expected.host);
    EXPECT_EQ(url->port(), expected.port);
    EXPECT_EQ(url->path(), expected.path);
    EXPECT_EQ(url->query(), expected.query);
    EXPECT_EQ(url->fragment(), expected.fragment);
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLParsesValidText,
    ::testing::Values(
        ValidURLCase{"http://127.0.0.1:8080/v1/tts?text=Turn%20left&voice=Kate", "http",
                     "127.0.0.1", 8080, "/v1/tts", "text=Turn%20left&voice=Kate", std::nullopt},
        ValidURLCase{"https://nav.example.com", "https", "nav.example.com", std::nullopt, "",
                     std::nullopt, std::nullopt},
        ValidURLCase{"https://nav.example.com/", "https", "nav.example.com", std::nullopt, "/",
                     std::nullopt, std::nullopt},
        // A root that ends in a slash joined with a path keeps both slashes.
        ValidURLCase{"https://track.example.com//pointUpdates", "https", "track.example.com",
                     std::nullopt, "//pointUpdates", std::nullopt, std::nullopt},
        ValidURLCase{"http://[::1]:9000/a", "http", "::1", 9000, "/a", std::nullopt, std::nullopt},
        ValidURLCase{"http://h:1/", "http", "h", 1, "/", std::nullopt, std::nullopt},
        ValidURLCase{"http://h:65535", "http", "h", 65535, "", std::nullopt, std::nullopt},
        ValidURLCase{"https://h/p?", "https", "h", std::nullopt, "/p", "", std::nullopt},
        ValidURLCase{"https://h?q=1", "https", "h", std::nullopt, "", "q=1", std::nullopt},
        ValidURLCase{"https://h/a#part", "https", "h", std::nullopt, "/a", std::nullopt, "part"},
        ValidURLCase{"https://h/a?x=/?y#f/?", "https", "h", std::nullopt, "/a", "x=/?y", "f/?"},
        ValidURLCase{"svn+ssh.x-1://h/p", "svn+ssh.x-1", "h", std::nullopt, "/p", std::nullopt,
                     std::nullopt},
        ValidURLCase{"http://h/a:b@c!$&'()*+,;=~_-.", "http", "h", std::nullopt,
                     "/a:b@c!$&'()*+,;=~_-.", std::nullopt, std::nullopt},
        ValidURLCase{"https://find.example.com/api/v1/reverseGeocode?location=-118.5,34.0", "https",
                     "find.example.com", std::nullopt, "/api/v1/reverseGeocode",
                     "location=-118.5,34.0", std::nullopt},
        ValidURLCase{"http://h/%C3%A9%2f", "http", "h", std::nullopt, "/%C3%A9%2f", std::nullopt,
                     std::nullopt}));

class URLRejectsText : public ::testing::TestWithParam<std::string> {};

TEST_P(URLRejectsText, ThatIsNotAStrictAbsoluteURL) {
    EXPECT_FALSE(URL::parse(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLRejectsText,
    ::testing::Values("", "/relative/path", "nav.example.com/v5/route", "1http://h/", "ht tp://h/",
                      "http:/h", "http:h", "http://", "http:///path", "http://:80/", "http://h:0/",
                      "http://h:65536/", "http://h:/", "http://h:8a/", "http://h:123456/",
                      "http://user@h/", "http://user:pw@h/", "http://[::1/", "http://[zz::1]/",
                      "http://[::1]x/", "http://h/a b", "http://h/a\tb", "http://h/a\nb",
                      std::string("http://h/a\0b", 12), "http://h/\x7f", "http://h/%2",
                      "http://h/%zz", "http://h/?q=%", "http://h/#%4", "http://h/{x}",
                      "http://h/a|b", "http://h/\"q\"", "http://h/a<b>", "http://h/a\\b",
                      "http://h/a^b", "http://h/`", "http://h/a[1]", "http://h/?q=[1]",
                      "http://h/caf\xC3\xA9", "http://h/a#b#c", "http://h\xC3\xA9/",
                      "http://h h/"));

TEST(URL, EqualityComparesTheWholeText) {
    EXPECT_EQ(URL::parse("http://h/a?b=1"), URL::parse("http://h/a?b=1"));
    EXPECT_NE(URL::parse("http://h/a?b=1"), URL::parse("http://H/a?b=1"));
    EXPECT_NE(URL::parse("http://h/a"), URL::parse("http://h/a/"));
}

TEST(URLRequest, HeaderFieldsIgnoreLetterCaseAndTheLastSettingWins) {
    URLRequest request(*URL::parse("https://h/"));
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_EQ(request.timeoutInterval(), 60.0);
    EXPECT_FALSE(request.httpBody());

    request.setValue("one", "Content-Type");
    request.setValue("two", "content-type");
    request.setValue("kept", "X-Other");
    EXPECT_EQ(request.valueForHTTPHeaderField("CONTENT-TYPE"), "two");
    ASSERT_EQ(request.allHTTPHeaderFields().size(), 2u);
    EXPECT_EQ(request.allHTTPHeaderFields().begin()->first, "content-type");

    request.setValue(std::nullopt, "CONTENT-type");
    EXPECT_FALSE(request.valueForHTTPHeaderField("Content-Type"));
    EXPECT_EQ(request.valueForHTTPHeaderField("x-other"), "kept");

    request.setHTTPMethod("POST");
    request.setHTTPMethod("");
    EXPECT_EQ(request.httpMethod(), "GET");
}

TEST(HTTPURLResponse, ReasonTextsAreThePlatformsLowerCasePhrasesWithClassPhrasesOtherwise) {
    const std::pair<int, std::string> cases[] = {
        {200, "no error"},
        {201, "created"},
        {204, "no content"},
        {304, "not modified"},
        {400, "bad request"},
        {401, "unauthorized"},
        {403, "forbidden"},
        {404, "not found"},
        {417, "expectation failed"},
        {500, "internal server error"},
        {503, "service unavailable"},
        {199, "informational"},
        {299, "success"},
        {308, "redirected"},
        {429, "client error"},
        {599, "server error"},
        {600, "server error"},
    };
    for (const auto& [code, phrase] : cases) {
        EXPECT_EQ(HTTPURLResponse::localizedStringForStatusCode(code), phrase) << code;
    }
}

}  // namespace
