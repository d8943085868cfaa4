#include <gtest/gtest.h>

#include <string>

#include "core/ZVBaseResponse.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "tests/support/kit/TestResponses.h"

namespace {

// A reply as the transport hands it over; the request was never stamped, so nothing is logged.
ZVBaseResponse::Exchange httpExchange(int status, std::optional<std::string> body) {
    ZVBaseResponse::Exchange exchange;
    exchange.data = std::move(body);
    exchange.request = std::make_shared<ZVBaseRequest>();
    exchange.response = std::make_shared<HTTPURLResponse>(*URL::parse("http://127.0.0.1:9/test"),
                                                          status, HTTPHeaderFields{});
    return exchange;
}

struct ErrorCase {
    std::string name;
    int status;
    std::optional<std::string> body;
    std::optional<std::int64_t> code;
    std::string domain;
    std::string description;
    std::optional<std::string> failureReason;
};

TEST(ResponseErrors, MapStatusAndServerErrorObjectToTheMostDerivedClassDomain) {
    const std::string derived = "ZelvanoKit.DerivedTestResponse";
    const std::string notJSON = "The data couldn't be read because it isn't in the correct format.";
    const ErrorCase cases[] = {
        {"404 not JSON", 404, "<html>", 404, derived,
         HTTPURLResponse::localizedStringForStatusCode(404), std::nullopt},
        {"399", 399, "{}", std::nullopt, "", "", std::nullopt},
        {"200 error object", 200, R"({"error": {"code": 12, "details": ["first", "second"],
         "message": "m"}})",
         12, derived, "first", "m"},
        {"500 message only", 500, R"({"error": {"message": "m"}})", 0, derived, "", "m"},
        {"400 error not an object", 400, R"({"error": "text"})", 400, derived,
         HTTPURLResponse::localizedStringForStatusCode(400), std::nullopt},
        {"200 empty details", 200, R"({"error": {"code": 3, "details": []}})", 3, derived, "", ""},
        {"200 not JSON", 200, "plain words", 3840, "NSCocoaErrorDomain", notJSON, std::nullopt},
        {"201 truncated JSON", 201, R"({"a": )", 3840, "NSCocoaErrorDomain", notJSON, std::nullopt},
        {"200 empty body", 200, "", std::nullopt, "", "", std::nullopt},
        {"204 no body", 204, std::nullopt, std::nullopt, "", "", std::nullopt},
        {"302 not JSON", 302, "moved", std::nullopt, "", "", std::nullopt},
        {"200 JSON", 200, R"({"points": []})", std::nullopt, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto response = ZVBaseResponse::make<DerivedTestResponse>(httpExchange(c.status, c.body));
        if (!c.code) {
            EXPECT_FALSE(response->error()) << c.name;
            continue;
        }
        ASSERT_TRUE(response->error()) << c.name;
        EXPECT_EQ(response->error()->code(), *c.code) << c.name;
        EXPECT_EQ(response->error()->domain(), c.domain) << c.name;
        EXPECT_EQ(response->error()->localizedDescription(), c.description) << c.name;
        EXPECT_EQ(response->error()->localizedFailureReason(), c.failureReason) << c.name;
    }
}

TEST(ResponseErrors, BodiesThatAreNotJSONByNatureAreNoError) {
    for (int status : {200, 206}) {
        auto audio = ZVBaseResponse::make<TestAudioResponse>(httpExchange(status, "\x49\x44\x33"));
        EXPECT_FALSE(audio->error());
        EXPECT_EQ(audio->data(), "\x49\x44\x33");
    }
    auto missing = ZVBaseResponse::make<TestAudioResponse>(httpExchange(404, "audio"));
    EXPECT_EQ(missing->error()->domain(), "ZelvanoKit.TestAudioResponse");
}

TEST(ResponseErrors, TransportErrorsStayAsTheSessionGaveThem) {
    for (auto code : {NSURLErrorCancelled, NSURLErrorTimedOut}) {
        ZVBaseResponse::Exchange exchange;
        exchange.request = std::make_shared<ZVBaseRequest>();
        exchange.error = NSError::urlError(code);
        auto response = ZVBaseResponse::make<TestResponse>(exchange);
        EXPECT_EQ(response->error(), NSError::urlError(code));
        EXPECT_EQ(response->isCancelled(), code == NSURLErrorCancelled);
        EXPECT_FALSE(response->json());
    }
    auto serverCancel =
        ZVBaseResponse::make<TestResponse>(httpExchange(200, R"({"error": {"code": -999}})"));
    EXPECT_TRUE(serverCancel->isCancelled());
}

TEST(ResponseHooks, RunInOrderOnTheFinishedObjectAndSeeEarlierErrors) {
    auto response = ZVBaseResponse::make<DerivedTestResponse>(httpExchange(503, "busy"));
    EXPECT_EQ(response->hookOrder,
              (std::vector<std::string>{"processErrors", "processResponse", "processTracking"}));
    ASSERT_TRUE(response->errorSeenByProcessResponse);
    EXPECT_EQ(response->errorSeenByProcessResponse->code(), 503);
    EXPECT_EQ(response->errorSeenByProcessTracking, response->error());
    EXPECT_TRUE(response->json()->isNull());
}

TEST(ResponseHooks, UnsentAnswersKeepTheirOwnErrorAndNoExchange) {
    auto request = std::make_shared<ZVBaseRequest>();
    auto response =
        ZVBaseResponse::makeUnsent<TestResponse>(request, NSError::urlError(NSURLErrorBadURL));
    EXPECT_FALSE(response->wasSent());
    EXPECT_EQ(response->request(), request);
    EXPECT_EQ(response->error()->code(), NSURLErrorBadURL);
    EXPECT_EQ(response->error()->domain(), "NSURLErrorDomain");
    EXPECT_FALSE(response->data() || response->response() || response->task() || response->json());
}

TEST(ResponseRetry, GrantsRetriesUntilTheRequestsLimit) {
    auto request = std::make_shared<ZVBaseRequest>();
    ZVBaseResponse::Exchange exchange = httpExchange(500, "");
    exchange.request = request;
    auto limited = ZVBaseResponse::make<TestResponse>(exchange);
    for (int expected = 1; expected <= 3; ++expected) {
        EXPECT_TRUE(limited->shouldRetryRequest());
        EXPECT_EQ(request->retryCount(), expected);
    }
    EXPECT_FALSE(limited->shouldRetryRequest());
    EXPECT_EQ(request->retryCount(), 3);

    ZVBaseResponse::Exchange withoutRequest = httpExchange(500, "");
    withoutRequest.request = nullptr;
    EXPECT_FALSE(ZVBaseResponse::make<TestResponse>(withoutRequest)->shouldRetryRequest());
}

}  // namespace
