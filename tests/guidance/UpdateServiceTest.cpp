#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVPointUpdateRequest.h"
#include "guidance/ZVRouteUpdateRequest.h"
#include "guidance/ZVUpdate.h"
#include "guidance/ZVUpdateInstallIdentifier.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/RunLoop.h"
#include "tests/guidance/TrackingServiceFixture.h"
#include "tests/support/MainLoop.h"

namespace {

// 2017-03-08T14:05:09.123Z and a little more, which the texts truncate.
const Date kMadeAt(1488981909.1239);

bool isVersion4UUID(const std::string& text) {
    static const std::regex form(
        "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    return std::regex_match(text, form);
}

std::shared_ptr<ZVPointUpdateRequest> pointBatch() {
    auto request = std::make_shared<ZVPointUpdateRequest>();
    request->appendPointUpdate({"route-a", 3, 1001, 2002, 4.5, kMadeAt});
    request->appendPointUpdate({"route-a", 4, -7, 9007199254740993, 0.25, Date(1488981910.0)});
    return request;
}

nlohmann::json pointBatchRecords() {
    return nlohmann::json::array({
        {{"routeId", "route-a"},
         {"pointIdx", 3},
         {"nodeId", 1001},
         {"edgeId", 2002},
         {"accuracy", 4.5},
         {"pointUpdatedAt", "2017-03-08T14:05:09.123Z"}},
        {{"routeId", "route-a"},
         {"pointIdx", 4},
         {"nodeId", -7},
         {"edgeId", 9007199254740993},
         {"accuracy", 0.25},
         {"pointUpdatedAt", "2017-03-08T14:05:10.000Z"}},
    });
}

// The responses a handler received, and whether each arrived on the main thread.
struct Answers {
    std::vector<std::shared_ptr<ZVUpdateResponse>> responses;
    std::vector<bool> onMainThread;

    ZVUpdate::CompletionHandler handler() {
        return [this](std::shared_ptr<ZVUpdateResponse> response) {
            responses.push_back(std::move(response));
            onMainThread.push_back(RunLoop::isMainThread());
        };
    }
    bool waitFor(std::size_t count) {
        return pumpMainLoopUntil([this, count] { return responses.size() >= count; });
    }
};

class UpdateServiceTest : public TrackingServiceTest {
protected:
    // Posts the batch, waits for its answer and gives the one request that reached the path.
    LoopbackRequest postAndReceive(std::shared_ptr<ZVBaseRequest> request,
                                   const std::string& path) {
        Answers answers;
        EXPECT_NE(ZVUpdate::post(std::move(request), answers.handler()), nullptr);
        EXPECT_TRUE(answers.waitFor(1));
        const auto received = server.requestsTo(path);
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? LoopbackRequest{} : received.front();
    }
};

TEST_F(UpdateServiceTest, BatchesArePostedAsJSONWithOneObjectPerRecordInOrder) {
    loadConfigurationWithUpdateRoot();
    ZelvanoKit::setAccessToken("host-token");
    const auto identifier = ZVUpdateInstallIdentifier::identifierForVendor();
    ASSERT_TRUE(identifier);

    auto routeBatch = std::make_shared<ZVRouteUpdateRequest>();
    routeBatch->appendRouteUpdate({"route-b", 13.5, kMadeAt, {34.0522, -118.2437}, 271.25, 6});
    routeBatch->appendRouteUpdate({"route-b", -1, Date(1488981915.0), {34.1, -118.3}, -1, -1});
    const nlohmann::json routeRecords = nlohmann::json::array({
        {{"routeId", "route-b"},
         {"speed", 13.5},
         {"lat", 34.0522},
         {"lon", -118.2437},
         {"course", 271.25},
         {"accuracy", 6.0},
         {"gpsTimestamp", "2017-03-08T14:05:09.123Z"}},
        {{"routeId", "route-b"},
         {"speed", -1.0},
         {"lat", 34.1},
         {"lon", -118.3},
         {"course", -1.0},
         {"accuracy", -1.0},
         {"gpsTimestamp", "2017-03-08T14:05:15.000Z"}},
    });

    const struct {
        std::shared_ptr<ZVBaseRequest> request;
        std::string path;
        std::string listName;
        nlohmann::json records;
    } cases[] = {
        {pointBatch(), "/pointUpdates", "pointUpdates", pointBatchRecords()},
        {routeBatch, "/routeUpdates", "routeUpdates", routeRecords},
    };
    for (const auto& batch : cases) {
        SCOPED_TRACE(batch.path);
        const auto received = postAndReceive(batch.request, batch.path);
        EXPECT_EQ(received.method, "POST");
        EXPECT_EQ(received.header("Content-Type"), "application/json");
        EXPECT_EQ(received.header("Content-Length"), std::to_string(received.body.size()));
        EXPECT_FALSE(received.header("Authorization"));
        EXPECT_FALSE(received.header("application-id"));
        const nlohmann::json expected = {{"appInstallId", *identifier},
                                         {batch.listName, batch.records}};
        EXPECT_EQ(nlohmann::json::parse(received.body, nullptr, false), expected);
    }
}

TEST_F(UpdateServiceTest, TheInstallIdentifierIsAStableUUIDThatHidesTheMachineIdentifier) {
    const auto identifier = ZVUpdateInstallIdentifier::identifierForVendor();
    ASSERT_TRUE(identifier);
    EXPECT_TRUE(isVersion4UUID(*identifier)) << *identifier;
    EXPECT_EQ(ZVUpdateInstallIdentifier::identifierForVendor(), identifier);
    std::string compact = *identifier;
    std::erase(compact, '-');
    EXPECT_NE(compact.substr(0, 12), "0123456789AB");

    const struct {
        const char* name;
        std::optional<std::string> contents;
        bool givesIdentifier;
    } files[] = {
        {"upper-case digits", "0123456789ABCDEF0123456789ABCDEF\n", true},
        {"another machine", "fedcba9876543210fedcba9876543210\n", true},
        {"no file", std::nullopt, false},
        {"empty file", "", false},
        {"31 digits", "0123456789abcdef0123456789abcde\n", false},
        {"not hexadecimal", "0123456789abcdef0123456789abcdeg\n", false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::filesystem::remove(machineIdentifierFile);
        if (file.contents) {
            std::ofstream(machineIdentifierFile) << *file.contents;
        }
        const auto derived = ZVUpdateInstallIdentifier::identifierForVendor();
        EXPECT_EQ(derived.has_value(), file.givesIdentifier);
        if (derived) {
            EXPECT_TRUE(isVersion4UUID(*derived)) << *derived;
        }
    }
    std::ofstream(machineIdentifierFile) << "0123456789ABCDEF0123456789ABCDEF\n";
    EXPECT_EQ(ZVUpdateInstallIdentifier::identifierForVendor(), identifier)
        << "letter case of the machine identifier is not significant";
    std::ofstream(machineIdentifierFile) << "fedcba9876543210fedcba9876543210\n";
    EXPECT_NE(ZVUpdateInstallIdentifier::identifierForVendor(), identifier);
}

TEST_F(UpdateServiceTest, WithoutAnInstallIdentifierTheBodyHoldsOnlyTheList) {
    loadConfigurationWithUpdateRoot();
    std::filesystem::remove(machineIdentifierFile);

    const auto received = postAndReceive(pointBatch(), "/pointUpdates");
    const nlohmann::json expected = {{"pointUpdates", pointBatchRecords()}};
    EXPECT_EQ(nlohmann::json::parse(received.body, nullptr, false), expected);
}

TEST_F(UpdateServiceTest, AnEmptyBatchIsAnsweredAtOnceWith417AndNothingIsSent) {
    const std::shared_ptr<ZVBaseRequest> emptyBatches[] = {
        std::make_shared<ZVPointUpdateRequest>(),
        std::make_shared<ZVRouteUpdateRequest>(),
    };
    for (const auto& batch : emptyBatches) {
        Answers answers;
        EXPECT_EQ(ZVUpdate::post(batch, answers.handler()), nullptr);
        ASSERT_EQ(answers.responses.size(), 1u) << "answered before post returned";
        EXPECT_TRUE(answers.onMainThread.front()) << "answered on the calling thread";
        const auto& response = answers.responses.front();
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->domain(), "ZelvanoKit.ZVUpdate");
        EXPECT_EQ(response->error()->code(), 417);
        EXPECT_EQ(response->error()->localizedDescription(),
                  HTTPURLResponse::localizedStringForStatusCode(417));
        EXPECT_FALSE(response->data());
        EXPECT_FALSE(response->responseString());
        EXPECT_FALSE(response->wasSent());
        EXPECT_EQ(response->request(), batch);
    }
    drainMainLoop();
    EXPECT_TRUE(server.requests().empty()) << "no configuration load, upload or log record";
}

TEST_F(UpdateServiceTest, WithoutAUsableUpdateRootNothingIsSent) {
    const struct {
        const char* name;
        nlohmann::json configuration;
    } configurations[] = {
        {"no update root", {{"zelvano-navigation-root-url", "http://n.invalid"}}},
        {"a number as root", {{"zelvano-update-root-url", 42}}},
        {"a root that is no address", {{"zelvano-update-root-url", "not an address"}}},
    };
    for (const auto& configuration : configurations) {
        SCOPED_TRACE(configuration.name);
        ZVConfiguration::resetForTesting();
        loadUpdateConfiguration(configuration.configuration);

        Answers answers;
        EXPECT_EQ(ZVUpdate::post(pointBatch(), answers.handler()), nullptr);
        ASSERT_TRUE(answers.waitFor(1));
        // The caller is not left waiting: an unsent answer with the bad-address error.
        const auto& response = answers.responses.front();
        EXPECT_FALSE(response->wasSent());
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->code(), NSURLErrorBadURL);
        drainMainLoop();
        for (const auto& request : server.requests()) {
            EXPECT_EQ(request.path.find("Updates"), std::string::npos) << request.path;
        }
    }
}

TEST_F(UpdateServiceTest, TheRootIsJoinedToThePathAsItStands) {
    loadUpdateConfiguration({{"zelvano-update-root-url", server.baseURL() + "/"}});
    Answers answers;
    ZVUpdate::post(pointBatch(), answers.handler());
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(server.requestsTo("//pointUpdates").size(), 1u);
}

TEST_F(UpdateServiceTest, ABatchPostedBeforeTheConfigurationIsSentOnceItArrives) {
    scriptUpdateConfiguration({{"zelvano-update-root-url", server.baseURL()}});
    server.respond("POST", "/pointUpdates", LoopbackReply::text("stored"));
    Answers answers;
    EXPECT_EQ(ZVUpdate::post(pointBatch(), answers.handler()), nullptr) << "it had to wait";
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_TRUE(answers.onMainThread.front());
    EXPECT_FALSE(answers.responses.front()->error());
    EXPECT_EQ(bodiesTo("/pointUpdates", 1).front()["pointUpdates"], pointBatchRecords());
}

TEST_F(UpdateServiceTest, TheAnswerIsKeptAsTextAndEveryAnswerIsLogged) {
    loadConfigurationWithUpdateRoot();
    const struct {
        const char* name;
        LoopbackReply reply;
        std::optional<std::string> text;
        bool isOk;
        std::optional<std::int64_t> errorCode;
        std::optional<std::int64_t> updateCount;
    } replies[] = {
        {"plain text", LoopbackReply::text("stored"), "stored", true, std::nullopt, std::nullopt},
        {"JSON with a count", LoopbackReply::json(R"({"status":"ok","updateCount":2})"),
         R"({"status":"ok","updateCount":2})", true, std::nullopt, 2},
        {"empty body", LoopbackReply::text(""), "", true, std::nullopt, std::nullopt},
        {"not UTF-8", LoopbackReply::text("\xff\xfe\xfd"), std::nullopt, true, std::nullopt,
         std::nullopt},
        {"error status", LoopbackReply::text("overloaded", 503), "overloaded", false, 503,
         std::nullopt},
        {"server error object",
         LoopbackReply::json(R"({"error":{"code":42,"details":["bad batch"],"message":"no"}})",
                             400),
         R"({"error":{"code":42,"details":["bad batch"],"message":"no"}})", false, 42,
         std::nullopt},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.name);
        server.respond("POST", "/pointUpdates", reply.reply);
        Answers answers;
        ZVUpdate::post(pointBatch(), answers.handler());
        ASSERT_TRUE(answers.waitFor(1));
        EXPECT_TRUE(answers.onMainThread.front());
        const auto& response = answers.responses.front();
        EXPECT_EQ(response->responseString(), reply.text);
        EXPECT_EQ(response->isOk(), reply.isOk);
        EXPECT_EQ(response->updateCount(), reply.updateCount);
        if (reply.errorCode) {
            ASSERT_TRUE(response->error());
            EXPECT_EQ(response->error()->code(), *reply.errorCode);
            EXPECT_EQ(response->error()->domain(), "ZelvanoKit.ZVUpdateResponse");
        } else {
            EXPECT_FALSE(response->error());
        }
    }
    EXPECT_EQ(logRecordsFor("/pointUpdates", std::size(replies)).size(), std::size(replies));
}

}  // namespace
