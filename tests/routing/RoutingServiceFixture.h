#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/URL.h"
#include "tests/support/kit/BackendFixture.h"

// A backend on the loopback stand-in whose configuration names the routing and search roots; the
// kit's process-wide state is fresh for every test.
class RoutingServiceTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        scriptSessionLogin();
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
        scriptConfiguration(LoopbackReply::json(configuration.dump()));
    }

    // Scripts the configuration and waits until the kit has it.
    void loadRoots(std::optional<nlohmann::json> navigationRoot,
                   std::optional<nlohmann::json> findRoot) {
        scriptRoots(std::move(navigationRoot), std::move(findRoot));
        loadConfiguration();
    }

    void loadRootsAtStandIn() { loadRoots(server.baseURL(), server.baseURL()); }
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
