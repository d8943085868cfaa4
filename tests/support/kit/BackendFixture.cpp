#include "tests/support/kit/BackendFixture.h"

#include <atomic>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZVLogRequest.h"
#include "core/ZVLogResponse.h"
#include "core/ZelvanoKit.h"
#include "tests/support/kit/TestResponses.h"

namespace {

const std::string kSentinelAddress = "http://127.0.0.1:9/sentinel";

void resetKit() {
    ZVConfiguration::resetForTesting();
    ZVBackendless::resetForTesting();
    ZelvanoKit::resetForTesting();
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void BackendTest::SetUp() {
    resetKit();
    ZelvanoKit::setBackendBaseURL(server.baseURL());
    ZelvanoKit::setBackendlessApplicationID(kApplicationID);
    ZelvanoKit::setBackendlessSecretKey(kSecretKey);
    ZelvanoKit::setLoginRequestLogin(kLogin);
    ZelvanoKit::setLoginRequestPassword(kPassword);
    server.respond("POST", kLogPath, LoopbackReply::json(R"({"objectId": "log"})"));
}

void BackendTest::TearDown() {
    // Let the records of this test's exchanges arrive here, not at a later test's stand-in.
    pumpMainLoopUntil([this] { return logRecords().size() >= requestsOtherThanLogs().size(); },
                      5.0);
    drainMainLoop();
    resetKit();
}

std::string BackendTest::configurationPath() {
    return "/" + kApplicationID + "/v1/files/configuration/configuration.json";
}

void BackendTest::scriptLogin(LoopbackReply reply) {
    server.respond("POST", kLoginPath, std::move(reply));
}

void BackendTest::scriptSessionLogin() {
    scriptLogin(LoopbackReply::json(nlohmann::json{{"user-token", kSessionToken}}.dump()));
}

void BackendTest::scriptConfiguration(LoopbackReply reply) {
    server.respond("GET", configurationPath(), std::move(reply));
}

void BackendTest::scriptConfigurationWithRoot(std::optional<std::string> root) {
    nlohmann::json configuration = {
        {"zelvano-navigation-root-url", root.value_or(server.baseURL())},
        {"zelvano-find-root-url", "http://find.invalid"},
    };
    scriptConfiguration(LoopbackReply::json(configuration.dump()));
}

void BackendTest::loadConfiguration() {
    auto loaded = std::make_shared<std::atomic<bool>>(false);
    ZVConfiguration::waitForConfiguration([loaded] { *loaded = true; });
    ASSERT_TRUE(pumpMainLoopUntil([loaded] { return loaded->load(); }));
}

std::vector<nlohmann::json> BackendTest::logRecords() const {
    std::vector<nlohmann::json> records;
    for (const auto& request : server.requestsTo(kLogPath)) {
        records.push_back(nlohmann::json::parse(request.body, nullptr, false));
    }
    return records;
}

std::vector<nlohmann::json> BackendTest::settledLogRecords(std::size_t expected) {
    auto withoutSentinel = [this] {
        std::vector<nlohmann::json> records;
        for (const auto& record : logRecords()) {
            if (record.value("url", "") != kSentinelAddress) {
                records.push_back(record);
            }
        }
        return records;
    };
    EXPECT_TRUE(pumpMainLoopUntil([&] { return withoutSentinel().size() >= expected; }));
    auto sentinelRequest = std::make_shared<FixedAddressRequest>(kSentinelAddress);
    auto sentinel = std::make_shared<ZVLogRequest>(
        sentinelRequest, ZVBaseResponse::makeUnsent<TestResponse>(sentinelRequest), 0.0,
        std::nullopt);
    HandlerCalls<ZVLogResponse> answered;
    ZVBackendless::log(sentinel, answered.handler());
    EXPECT_TRUE(answered.waitFor(1));
    return withoutSentinel();
}

std::vector<nlohmann::json> BackendTest::logRecordsFor(const std::string& pathEnd,
                                                       std::size_t expected) {
    auto matching = [this, &pathEnd] {
        std::vector<nlohmann::json> records;
        for (const auto& record : logRecords()) {
            if (endsWith(record.value("url", ""), pathEnd)) {
                records.push_back(record);
            }
        }
        return records;
    };
    EXPECT_TRUE(pumpMainLoopUntil([&] { return matching().size() >= expected; }));
    settledLogRecords(0);
    return matching();
}

std::vector<LoopbackRequest> BackendTest::requestsOtherThanLogs() const {
    std::vector<LoopbackRequest> requests;
    for (const auto& request : server.requests()) {
        if (request.path != kLogPath) {
            requests.push_back(request);
        }
    }
    return requests;
}
