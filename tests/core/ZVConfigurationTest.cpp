#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/kit/BackendFixture.h"
#include "tests/support/kit/TestResponses.h"

namespace {

class ConfigurationTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        scriptSessionLogin();
        server.respond("GET", "/test", LoopbackReply::json(R"({"answer": 42})"));
    }

    static void expectUnsentBadURL(const HandlerCalls<TestResponse>::Call& call) {
        EXPECT_TRUE(call.onMainThread);
        ASSERT_TRUE(call.response->error());
        EXPECT_EQ(call.response->error()->domain(), "NSURLErrorDomain");
        EXPECT_EQ(call.response->error()->code(), NSURLErrorBadURL);
        EXPECT_FALSE(call.response->wasSent());
        EXPECT_FALSE(call.response->task());
    }
};

TEST_F(ConfigurationTest, DownloadCarriesTheLoginsTokenAndNoBackendKeysOrAuthorization) {
    ZelvanoKit::setAccessToken("host-token");
    scriptConfigurationWithRoot();
    loadConfiguration();

    auto requests = requestsOtherThanLogs();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, kLoginPath);
    const auto& download = requests[1];
    EXPECT_EQ(download.method, "GET");
    EXPECT_EQ(download.path, configurationPath());
    EXPECT_EQ(download.header("user-token"), kSessionToken);
    for (const char* absent : {"Authorization", "application-id", "secret-key"}) {
        EXPECT_FALSE(download.header(absent)) << absent;
    }
    auto configuration = ZVConfiguration::cachedResponse();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->zelvanoNavigationRootURL(), server.baseURL());
    EXPECT_EQ(configuration->zelvanoFindRootURL(), "http://find.invalid");
    EXPECT_FALSE(configuration->zelvanoLyraRootURL());
}

TEST_F(ConfigurationTest, RootGettersGiveOnlyTexts) {
    scriptConfiguration(LoopbackReply::json(
        R"({"zelvano-navigation-root-url": 7, "zelvano-update-root-url": "http://u"})"));
    loadConfiguration();
    auto configuration = ZVConfiguration::cachedResponse();
    ASSERT_TRUE(configuration);
    EXPECT_FALSE(configuration->zelvanoNavigationRootURL());
    EXPECT_EQ(configuration->zelvanoUpdateRootURL(), "http://u");
}

TEST_F(ConfigurationTest, TwoCallsBeforeLoadingRunOnceEachTheWaitingOneFirst) {
    scriptConfigurationWithRoot();
    HandlerCalls<TestResponse> first;
    HandlerCalls<TestResponse> second;
    EXPECT_FALSE(TestService::get(std::make_shared<TestRootRequest>("first"), first.handler()));
    EXPECT_FALSE(TestService::get(std::make_shared<TestRootRequest>("second"), second.handler()));
    ASSERT_TRUE(first.waitFor(1) && second.waitFor(1));
    drainMainLoop();
    ASSERT_EQ(first.count(), 1u);
    ASSERT_EQ(second.count(), 1u);

    auto firstCall = first.calls()[0];
    auto secondCall = second.calls()[0];
    EXPECT_TRUE(firstCall.onMainThread && secondCall.onMainThread);
    ASSERT_TRUE(firstCall.response->task() && secondCall.response->task());
    EXPECT_LT(secondCall.response->task()->taskIdentifier(),
              firstCall.response->task()->taskIdentifier());
    EXPECT_FALSE(firstCall.response->error());
    EXPECT_EQ((*firstCall.response->json())["answer"].integer(), 42);
    EXPECT_EQ(server.requestsTo(configurationPath()).size(), 1u);
    EXPECT_EQ(server.requestsTo(kLoginPath).size(), 1u);
}

TEST_F(ConfigurationTest, ACallAfterLoadingStartsItsTaskInsideTheCall) {
    scriptConfigurationWithRoot();
    loadConfiguration();
    HandlerCalls<TestResponse> calls;
    auto task = TestService::get(std::make_shared<TestRootRequest>(), calls.handler());
    ASSERT_TRUE(task);
    ASSERT_TRUE(calls.waitFor(1));
    EXPECT_EQ(calls.calls()[0].response->task(), task);

    bool handledInside = false;
    EXPECT_FALSE(ZVConfiguration::get(
        [&handledInside](const std::shared_ptr<ZVConfigurationResponse>& configuration) {
            handledInside = configuration != nullptr;
        }));
    EXPECT_TRUE(handledInside);
    EXPECT_EQ(server.requestsTo(configurationPath()).size(), 1u);
}

TEST_F(ConfigurationTest, AFailedDownloadAnswersTheWaitingCallsAndIsRetriedLater) {
    auto downloads = std::make_shared<std::atomic<int>>(0);
    const std::string configuration =
        nlohmann::json{{"zelvano-navigation-root-url", server.baseURL()}}.dump();
    server.handle("GET", configurationPath(), [downloads, configuration](const LoopbackRequest&) {
        return ++*downloads == 1 ? LoopbackReply::json(R"({"error": {"code": 5}})", 500)
                                 : LoopbackReply::json(configuration);
    });
    HandlerCalls<TestResponse> starter;
    HandlerCalls<TestResponse> waiter;
    EXPECT_FALSE(TestService::get(std::make_shared<TestRootRequest>(), starter.handler()));
    EXPECT_FALSE(TestService::get(std::make_shared<TestRootRequest>(), waiter.handler()));
    ASSERT_TRUE(starter.waitFor(1) && waiter.waitFor(1));
    expectUnsentBadURL(starter.calls()[0]);
    expectUnsentBadURL(waiter.calls()[0]);
    EXPECT_FALSE(ZVConfiguration::cachedResponse());
    EXPECT_TRUE(server.requestsTo("/test").empty());

    HandlerCalls<TestResponse> retry;
    TestService::get(std::make_shared<TestRootRequest>(), retry.handler());
    ASSERT_TRUE(retry.waitFor(1));
    EXPECT_FALSE(retry.calls()[0].response->error());
    EXPECT_EQ(downloads->load(), 2);
    EXPECT_EQ(server.requestsTo("/test").size(), 1u);
    drainMainLoop();
    EXPECT_EQ(starter.count() + waiter.count(), 2u);
}

TEST_F(ConfigurationTest, ADownloadWithoutAUsableObjectIsNotCached) {
    const LoopbackReply replies[] = {
        LoopbackReply::json("[1, 2]"),
        LoopbackReply::text("not json"),
        LoopbackReply::empty(404),
    };
    for (const auto& reply : replies) {
        ZVConfiguration::resetForTesting();
        scriptConfiguration(reply);
        HandlerCalls<TestResponse> calls;
        TestService::get(std::make_shared<TestRootRequest>(), calls.handler());
        ASSERT_TRUE(calls.waitFor(1)) << reply.body;
        expectUnsentBadURL(calls.calls()[0]);
        EXPECT_FALSE(ZVConfiguration::cachedResponse()) << reply.body;
    }
}

TEST_F(ConfigurationTest, ALoginThatCannotBeBuiltFailsTheLoadWithoutSendingAnything) {
    for (const char* base : {"", "not an address", "http://backend.example.com"}) {
        ZelvanoKit::setBackendBaseURL(base);
        HandlerCalls<TestResponse> calls;
        EXPECT_FALSE(TestService::get(std::make_shared<TestRootRequest>(), calls.handler()));
        ASSERT_TRUE(calls.waitFor(1)) << base;
        expectUnsentBadURL(calls.calls()[0]);
    }
    EXPECT_TRUE(server.requests().empty());

    ZelvanoKit::setBackendBaseURL(server.baseURL());
    scriptConfigurationWithRoot();
    HandlerCalls<TestResponse> calls;
    TestService::get(std::make_shared<TestRootRequest>(), calls.handler());
    ASSERT_TRUE(calls.waitFor(1));
    EXPECT_FALSE(calls.calls()[0].response->error());
}

TEST_F(ConfigurationTest, AnApplicationIDThatIsNotOnePathSegmentFailsTheLoad) {
    for (const char* applicationID : {"", "a/b", "a?b", "a#b"}) {
        ZVConfiguration::resetForTesting();
        ZelvanoKit::setBackendlessApplicationID(applicationID);
        HandlerCalls<TestResponse> calls;
        TestService::get(std::make_shared<TestRootRequest>(), calls.handler());
        ASSERT_TRUE(calls.waitFor(1)) << applicationID;
        expectUnsentBadURL(calls.calls()[0]);
    }
    EXPECT_TRUE(server.requestsTo(configurationPath()).empty());
}

TEST_F(ConfigurationTest, ARequestWithoutItsRootIsAnsweredUnsentAndNotLogged) {
    scriptConfiguration(LoopbackReply::json(R"({"zelvano-find-root-url": "http://f"})"));
    loadConfiguration();
    HandlerCalls<TestResponse> calls;
    EXPECT_FALSE(TestService::get(std::make_shared<TestRootRequest>(), calls.handler()));
    ASSERT_TRUE(calls.waitFor(1));
    expectUnsentBadURL(calls.calls()[0]);
    drainMainLoop();
    EXPECT_EQ(calls.count(), 1u);
    // The login's and the download's records, and none for the unsent answer.
    EXPECT_EQ(settledLogRecords(2).size(), 2u);
}

TEST_F(ConfigurationTest, ARequestSentBeforeIsNotLoggedAgainWhenItsAddressIsGone) {
    scriptConfigurationWithRoot();
    loadConfiguration();
    auto request = std::make_shared<TestRootRequest>();
    HandlerCalls<TestResponse> sent;
    TestService::get(request, sent.handler());
    ASSERT_TRUE(sent.waitFor(1));

    ZVConfiguration::resetForTesting();
    scriptConfiguration(LoopbackReply::json(R"({"zelvano-find-root-url": "http://f"})"));
    loadConfiguration();
    HandlerCalls<TestResponse> unsent;
    TestService::get(request, unsent.handler());
    ASSERT_TRUE(unsent.waitFor(1));
    expectUnsentBadURL(unsent.calls()[0]);
    // The login, the two downloads and the first exchange.
    EXPECT_EQ(settledLogRecords(4).size(), 4u);
}

TEST_F(ConfigurationTest, WaitForConfigurationRunsAtOnceWhenCachedElseOnceAfterTheLoad) {
    scriptConfiguration(LoopbackReply::empty(500));
    auto calls = std::make_shared<std::atomic<int>>(0);
    ZVConfiguration::waitForConfiguration([calls] { ++*calls; });
    EXPECT_EQ(calls->load(), 0);
    ASSERT_TRUE(pumpMainLoopUntil([calls] { return calls->load() == 1; }));

    scriptConfigurationWithRoot();
    ZVConfiguration::waitForConfiguration([calls] { ++*calls; });
    ASSERT_TRUE(pumpMainLoopUntil([calls] { return calls->load() == 2; }));
    ZVConfiguration::waitForConfiguration([calls] { ++*calls; });
    EXPECT_EQ(calls->load(), 3);
    drainMainLoop();
    EXPECT_EQ(calls->load(), 3);
    EXPECT_EQ(server.requestsTo(configurationPath()).size(), 2u);
}

TEST_F(ConfigurationTest, CallsFromManyThreadsDuringALoadAreEachAnsweredOnce) {
    // The reply waits a little, so that calls keep arriving while the load ends.
    const std::string configuration =
        nlohmann::json{{"zelvano-navigation-root-url", server.baseURL()}}.dump();
    scriptConfiguration(LoopbackReply::json(configuration).withDelay(0.05));
    constexpr int kThreads = 8;
    constexpr int kCallsPerThread = 50;
    auto answered = std::make_shared<std::atomic<int>>(0);
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back([answered] {
            for (int call = 0; call < kCallsPerThread; ++call) {
                if (call % 2 == 0) {
                    ZVConfiguration::waitForConfiguration([answered] { ++*answered; });
                } else {
                    ZVBaseService::loadConfiguration([answered] { ++*answered; });
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    ASSERT_TRUE(
        pumpMainLoopUntil([answered] { return answered->load() >= kThreads * kCallsPerThread; }));
    drainMainLoop();
    EXPECT_EQ(answered->load(), kThreads * kCallsPerThread);
    EXPECT_EQ(server.requestsTo(configurationPath()).size(), 1u);
}

TEST_F(ConfigurationTest, TheEndOfALoadIsPostedWithTheConfigurationClassAsObject) {
    scriptConfigurationWithRoot();
    auto posts = std::make_shared<std::atomic<int>>(0);
    auto token = NotificationCenter::defaultCenter().addObserver(
        ZVConfigurationLoadedNotification, classObject<ZVConfiguration>().get(),
        [posts](const Notification&) { ++*posts; });
    loadConfiguration();
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(posts->load(), 1);
}

}  // namespace
