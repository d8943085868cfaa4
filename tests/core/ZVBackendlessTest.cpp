#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZVLoginRequest.h"
#include "core/ZVLoginResponse.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/URLSession.h"
#include "tests/support/kit/BackendFixture.h"
#include "tests/support/kit/TestResponses.h"

namespace {

class LoginTest : public BackendTest {
protected:
    std::shared_ptr<ZVLoginResponse> login() {
        HandlerCalls<ZVLoginResponse> calls;
        ZVBackendless::login(std::make_shared<ZVLoginRequest>(), calls.handler());
        EXPECT_TRUE(calls.waitFor(1));
        auto all = calls.calls();
        EXPECT_TRUE(all.empty() || all[0].onMainThread);
        return all.empty() ? nullptr : all[0].response;
    }

    static LoopbackReply tokenReply(const std::string& token) {
        return LoopbackReply::json(nlohmann::json{{"user-token", token}}.dump());
    }
};

TEST_F(LoginTest, PostsTheAccountWithTheBackendHeadersAndNoAuthorization) {
    ZelvanoKit::setAccessToken("host-token");
    scriptLogin(tokenReply(kSessionToken));
    HandlerCalls<ZVLoginResponse> calls;
    auto task = ZVBackendless::login(std::make_shared<ZVLoginRequest>(), calls.handler());
    EXPECT_TRUE(task);
    ASSERT_TRUE(calls.waitFor(1));

    auto requests = server.requestsTo(kLoginPath);
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("application-id"), kApplicationID);
    EXPECT_EQ(sent.header("secret-key"), kSecretKey);
    EXPECT_EQ(sent.header("application-type"), "REST");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_FALSE(sent.header("Authorization"));
    EXPECT_EQ(nlohmann::json::parse(sent.body),
              (nlohmann::json{{"login", kLogin}, {"password", kPassword}}));
    EXPECT_EQ(ZVBackendless::userToken(), kSessionToken);
}

TEST_F(LoginTest, KeepsTheTokenOnlyFromASuccessfulAnswer) {
    struct Case {
        std::string name;
        LoopbackReply reply;
        std::string token;
    };
    const Case cases[] = {
        {"token", tokenReply("abc"), "abc"},
        {"number", LoopbackReply::json(R"({"user-token": 12})"), ""},
        {"missing", LoopbackReply::json(R"({"objectId": "x"})"), ""},
        {"401 error object",
         LoopbackReply::json(R"({"error": {"code": 3003, "details": ["Invalid login"]}})", 401),
         ""},
        {"500 with a token", LoopbackReply::json(R"({"user-token": "abc"})", 500), ""},
        {"200 error object with a token",
         LoopbackReply::json(R"({"user-token": "abc", "error": {"code": 1}})"), ""},
        {"not JSON", LoopbackReply::text("user-token=abc"), ""},
    };
    for (const auto& c : cases) {
        ZVBackendless::resetForTesting();
        scriptLogin(tokenReply("before"));
        login();
        scriptLogin(c.reply);
        auto response = login();
        ASSERT_TRUE(response) << c.name;
        EXPECT_TRUE(response->wasSent()) << c.name;
        EXPECT_EQ(ZVBackendless::userToken(), c.token) << c.name;
    }
    auto failed = server.requestsTo(kLoginPath);
    EXPECT_EQ(failed.size(), 2 * std::size(cases));
}

TEST_F(LoginTest, AHeldThirtySixCharacterTokenSkipsTheLoginUnsentAndUnlogged) {
    scriptLogin(tokenReply(kSessionToken));
    login();
    HandlerCalls<ZVLoginResponse> calls;
    EXPECT_FALSE(ZVBackendless::login(std::make_shared<ZVLoginRequest>(), calls.handler()));
    ASSERT_TRUE(calls.waitFor(1));
    auto skipped = calls.calls()[0];
    EXPECT_TRUE(skipped.onMainThread);
    EXPECT_FALSE(skipped.response->wasSent());
    EXPECT_FALSE(skipped.response->data() || skipped.response->response() ||
                 skipped.response->task() || skipped.response->error());
    EXPECT_EQ(server.requestsTo(kLoginPath).size(), 1u);
    EXPECT_EQ(settledLogRecords(1).size(), 1u);
}

TEST_F(LoginTest, TokensOfOtherLengthsDoNotSkipTheLogin) {
    for (std::size_t length : {35u, 37u}) {
        scriptLogin(tokenReply(std::string(length, 'k')));
        login();
        login();
    }
    EXPECT_EQ(server.requestsTo(kLoginPath).size(), 4u);
}

TEST_F(LoginTest, TheLoginsRecordLeavesOutTheToken) {
    scriptLogin(LoopbackReply::json(
        nlohmann::json{{"user-token", kSessionToken}, {"name", "service"}}.dump()));
    login();
    auto records = logRecordsFor(kLoginPath, 1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].contains("response"));
    auto body = nlohmann::json::parse(records[0]["response"].get<std::string>());
    EXPECT_EQ(body, (nlohmann::json{{"name", "service"}}));
    EXPECT_EQ(records[0].dump().find(kSessionToken), std::string::npos);
    EXPECT_EQ(records[0].dump().find(kPassword), std::string::npos);
}

TEST_F(LoginTest, PlainHttpReachesOnlyLoopbackAddressesWhateverTheNameBeginsWith) {
    const std::pair<std::string, bool> cases[] = {
        {"https://backend.example.com", true},
        {"http://127.0.0.1:9", true},
        {"http://127.255.255.254", true},
        {"http://[::1]:9", true},
        {"http://localhost:9", true},
        {"http://LocalHost", true},
        {"http://127.attacker.example", false},
        {"http://127.0.0.1.attacker.example", false},
        {"http://localhost.attacker.example", false},
        {"http://127.1", false},
        {"http://0x7f.0.0.1", false},
        {"http://128.0.0.1", false},
        {"http://[::ffff:127.0.0.1]", false},
        {"http://[::2]", false},
        {"http://backend.example.com", false},
    };
    for (const auto& [base, allowed] : cases) {
        ZelvanoKit::setBackendBaseURL(base);
        EXPECT_EQ(ZVBackendless::backendURL(kLoginPath).has_value(), allowed) << base;
    }
}

TEST_F(LoginTest, ARedirectToAnotherServerTakesNeitherTheKeysNorTheAccountThere) {
    LoopbackServer elsewhere;
    elsewhere.respond("POST", kLoginPath, tokenReply(kSessionToken));
    scriptLogin(LoopbackReply::empty(307).withHeader("Location", elsewhere.baseURL() + kLoginPath));
    auto response = login();
    ASSERT_TRUE(response);
    EXPECT_TRUE(elsewhere.requests().empty());
    ASSERT_TRUE(response->response());
    EXPECT_EQ(response->response()->statusCode(), 307);
    EXPECT_EQ(ZVBackendless::userToken(), "");
    auto records = logRecordsFor(kLoginPath, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["responseCode"], 307);
    EXPECT_TRUE(elsewhere.requests().empty());
}

class LogRecordTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        scriptSessionLogin();
    }
};

TEST_F(LogRecordTest, OneRecordPerSentAnswerWithTheMembersItHas) {
    const std::string hostToken = "host-token";
    struct Case {
        std::string name;
        std::optional<LoopbackReply> reply;  // none: the service cannot be reached
        std::set<std::string> members;
        std::optional<int> responseCode;
        std::optional<std::int64_t> errorCode;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"success",
         LoopbackReply::json(R"({"ok": 1})"),
         {"responseTime", "response", "accessToken", "url", "responseCode"},
         200,
         std::nullopt,
         std::nullopt},
        {"HTTP error",
         LoopbackReply::text("missing", 404),
         {"responseTime", "accessToken", "url", "responseCode", "error", "errorCode"},
         404,
         404,
         HTTPURLResponse::localizedStringForStatusCode(404)},
        {"server error object",
         LoopbackReply::json(R"({"error": {"code": 7, "details": ["first"], "message": "m"}})",
                             500),
         {"responseTime", "response", "accessToken", "url", "responseCode", "error", "errorCode"},
         500,
         7,
         "first"},
        {"transport failure",
         std::nullopt,
         {"responseTime", "accessToken", "url", "error", "errorCode"},
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        ZVConfiguration::resetForTesting();
        server.clearRequests();
        ZelvanoKit::setAccessToken(hostToken);
        if (c.reply) {
            server.respond("GET", "/test", *c.reply);
            scriptConfigurationWithRoot();
        } else {
            scriptConfigurationWithRoot("http://127.0.0.1:1");
        }
        loadConfiguration();
        HandlerCalls<TestResponse> calls;
        auto task = TestService::get(std::make_shared<TestRootRequest>(), calls.handler());
        ASSERT_TRUE(task) << c.name;
        ASSERT_TRUE(calls.waitFor(1)) << c.name;

        auto records = logRecordsFor("/test?label=x", 1);
        ASSERT_EQ(records.size(), 1u) << c.name;
        const auto& record = records[0];
        std::set<std::string> members;
        for (const auto& [key, value] : record.items()) {
            members.insert(key);
        }
        EXPECT_EQ(members, c.members) << c.name;
        EXPECT_TRUE(record["responseTime"].is_number_float()) << c.name;
        EXPECT_GE(record["responseTime"].get<double>(), 0.0) << c.name;
        EXPECT_EQ(record["accessToken"], Digest::sha256Hex(hostToken)) << c.name;
        EXPECT_EQ(record["url"], task->originalRequest().url().absoluteString()) << c.name;
        if (c.responseCode) {
            EXPECT_EQ(record["responseCode"], *c.responseCode) << c.name;
        }
        if (c.members.count("errorCode")) {
            const auto& error = *calls.calls()[0].response->error();
            EXPECT_EQ(record["errorCode"], c.errorCode.value_or(error.code())) << c.name;
            EXPECT_EQ(record["errorCode"], error.code()) << c.name;
            EXPECT_EQ(record["error"], c.error.value_or(error.localizedDescription())) << c.name;
        }
        if (c.members.count("response")) {
            EXPECT_EQ(nlohmann::json::parse(record["response"].get<std::string>()),
                      nlohmann::json::parse(c.reply->body))
                << c.name;
        }
    }
}

TEST_F(LogRecordTest, AnAnswerOverTheBodyLimitIsAnErrorAndNothingOfItIsDecodedOrLogged) {
    constexpr std::size_t limit = 1 << 20;
    const auto before = URLSession::shared().maximumResponseBodyLength();
    URLSession::shared().setMaximumResponseBodyLength(limit);
    std::string tinyElements = "[0";
    while (tinyElements.size() <= limit) {
        tinyElements += ",0";
    }
    tinyElements += "]";
    scriptConfigurationWithRoot();
    server.respond("GET", "/test", LoopbackReply::json(tinyElements));
    loadConfiguration();
    HandlerCalls<TestResponse> calls;
    ASSERT_TRUE(TestService::get(std::make_shared<TestRootRequest>(), calls.handler()));
    ASSERT_TRUE(calls.waitFor(1));
    URLSession::shared().setMaximumResponseBodyLength(before);

    const auto response = calls.calls()[0].response;
    ASSERT_TRUE(response->error());
    EXPECT_EQ(response->error()->code(), NSURLErrorDataLengthExceedsMaximum);
    EXPECT_FALSE(response->data());
    EXPECT_FALSE(response->json());
    auto records = logRecordsFor("/test?label=x", 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["errorCode"], NSURLErrorDataLengthExceedsMaximum);
    EXPECT_FALSE(records[0].contains("response"));
    EXPECT_FALSE(records[0].contains("responseCode"));
}

TEST_F(LogRecordTest, ExactlyOneRecordForEachSentExchangeAndNoneForLogAnswers) {
    scriptConfigurationWithRoot();
    server.respond("GET", "/test", LoopbackReply::json("{}"));
    HandlerCalls<TestResponse> calls;
    TestService::get(std::make_shared<TestRootRequest>(), calls.handler());
    ASSERT_TRUE(calls.waitFor(1));
    auto records = settledLogRecords(3);
    std::multiset<std::string> paths;
    for (const auto& record : records) {
        const std::string url = record.value("url", "");
        paths.insert(url.substr(server.baseURL().size()));
    }
    EXPECT_EQ(paths,
              (std::multiset<std::string>{kLoginPath, configurationPath(), "/test?label=x"}));
    EXPECT_FALSE(records.empty() || records[0].contains("accessToken"));
}

}  // namespace
