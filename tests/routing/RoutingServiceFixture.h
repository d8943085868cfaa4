#pragma once

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ZVBackendless.h"
#include "core/ZVConfiguration.h"
#include "core/ZelvanoKit.h"
#include "platform/foundation/URL.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MainLoop.h"
#include "tests/support/kit/BackendFixture.h"

// A backend on the loopback stand-in whose configuration names the routing and search roots; the
// kit's process-wide state is fresh for every test.
class RoutingServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetKit();
        ZelvanoKit::setBackendBaseURL(server.baseURL());
        ZelvanoKit::setBackendlessApplicationID(kApplicationID);
        ZelvanoKit::setBackendlessSecretKey(kSecretKey);
        ZelvanoKit::setLoginRequestLogin(kLogin);
        ZelvanoKit::setLoginRequestPassword(kPassword);
        server.respond("POST", kLogPath, LoopbackReply::json(R"({"objectId": "log"})"));
        server.respond("POST", kLoginPath,
                       LoopbackReply::json(R"({"user-token": ")" + kSessionToken + R"("})"));
    }

    void TearDown() override {
        // Every exchange sends one log record: let them arrive here, not at a later test's server.
        pumpMainLoopUntil(
            [this] { return 2 * server.requestsTo(kLogPath).size() >= server.requests().size(); },
            5.0);
        drainMainLoop();
        resetKit();
    }

    static std::string configurationPath() {
        return "/" + kApplicationID + "/v1/files/configuration/configuration.json";
    }

    // Scripts a configuration with these members (a root left out is missing).
    void scriptRoots(std::optional<nlohmann::json> navigationRoot,
                     std::optional<nlohmann::json> findRoot) {
        nlohmann::json configuration = nlohmann::json::object();
        if (navigationRoot) {
            configuration["zelvano-navigation-root-url"] = *navigationRoot;
        }
        if (findRoot) {
            configuration["zelvano-find-root-url"] = *findRoot;
        }
        server.respond("GET", configurationPath(), LoopbackReply::json(configuration.dump()));
    }

    // Scripts the configuration and waits until the kit has it.
    void loadRoots(std::optional<nlohmann::json> navigationRoot,
                   std::optional<nlohmann::json> findRoot) {
        scriptRoots(std::move(navigationRoot), std::move(findRoot));
        auto loaded = std::make_shared<std::atomic<bool>>(false);
        ZVConfiguration::waitForConfiguration([loaded] { *loaded = true; });
        ASSERT_TRUE(pumpMainLoopUntil([loaded] { return loaded->load(); }));
    }

    void loadRootsAtStandIn() { loadRoots(server.baseURL(), server.baseURL()); }

    LoopbackServer server;

private:
    static void resetKit() {
        ZVConfiguration::resetForTesting();
        ZVBackendless::resetForTesting();
        ZelvanoKit::resetForTesting();
    }
};

// The pairs of an address's query, split as written (nothing decoded).
inline std::map<std::string, std::string> queryPairs(const std::optional<URL>& url) {
    std::map<std::string, std::string> pairs;
    if (!url || !url->query()) {
        return pairs;
    }
    const std::string query = *url->query();
    std::size_t start = 0;
    while (start <= query.size()) {
        const auto end = std::min(query.find('&', start), query.size());
        const auto pair = query.substr(start, end - start);
        const auto equals = pair.find('=');
        pairs[pair.substr(0, equals)] =
            equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        start = end + 1;
    }
    return pairs;
}
