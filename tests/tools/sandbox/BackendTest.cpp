#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

class BackendTest : public SandboxFixture {
protected:
    std::string loginBody() const {
        const auto& settings = server->settings();
        return nlohmann::json{{"login", settings.login}, {"password", settings.password}}.dump();
    }
    std::string configurationPath() const {
        return "/" + server->settings().applicationId +
               "/v1/files/configuration/configuration.json";
    }
    std::string logIn() {
        auto result = post("/v1/users/login", loginBody(), backendHeaders());
        return json(result).value("user-token", "");
    }
    static void expectBackendError(const httplib::Result& result, int status, int code) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status) << result->body;
        auto body = json(result);
        EXPECT_EQ(body["code"], code) << result->body;
        EXPECT_TRUE(body["message"].is_string());
    }
};

TEST_F(BackendTest, LoginWithTheServiceAccountGivesAUserToken) {
    auto result = post("/v1/users/login", loginBody(), backendHeaders());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto body = json(result);
    ASSERT_TRUE(body["user-token"].is_string());
    // The kit skips later logins while it holds a token of exactly 36 characters.
    EXPECT_EQ(body["user-token"].get<std::string>().size(), 36u);
    EXPECT_EQ(body["email"], server->settings().login);
    EXPECT_FALSE(body.contains("password"));
    EXPECT_NE(logIn(), body["user-token"]) << "every login opens a session of its own";
}

TEST_F(BackendTest, LoginRefusesWrongApplicationHeadersAndCredentials) {
    struct Case {
        const char* what;
        std::string header;
        std::string value;
        std::string body;
        int status;
        int code;
    };
    const auto& settings = server->settings();
    auto credentials = [](const std::string& login, const std::string& password) {
        return nlohmann::json{{"login", login}, {"password", password}}.dump();
    };
    const std::vector<Case> cases = {
        {"wrong application id", "application-id", "00000000-0000-0000-0000-000000000000",
         loginBody(), 401, 2002},
        {"wrong secret key", "secret-key", "wrong", loginBody(), 401, 2002},
        {"application type other than REST", "application-type", "JS", loginBody(), 401, 2002},
        {"missing secret key", "secret-key", "", loginBody(), 401, 2002},
        {"wrong password", "", "", credentials(settings.login, "wrongpwd"), 401, 3003},
        {"unknown login", "", "", credentials("someone@else.test", settings.password), 401, 3003},
        {"empty password", "", "", credentials(settings.login, ""), 400, 3006},
        {"body that is not JSON", "", "", "login=x", 400, 8002},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        httplib::Headers headers;
        for (const auto& [name, value] : backendHeaders()) {
            if (name != test.header) {
                headers.emplace(name, value);
            } else if (!test.value.empty()) {
                headers.emplace(name, test.value);
            }
        }
        expectBackendError(post("/v1/users/login", test.body, headers), test.status, test.code);
    }
}

TEST_F(BackendTest, ConfigurationFileNeedsTheLoginsTokenAndPointsBackAtTheSandbox) {
    auto token = logIn();
    auto result = getWith(configurationPath(), {{"user-token", token}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto body = json(result);
    for (const char* key : {"zelvano-navigation-root-url", "zelvano-find-root-url",
                            "zelvano-update-root-url", "zelvano-lyra-root-url"}) {
        EXPECT_EQ(body[key], server->baseURL()) << key;
    }
}

TEST_F(BackendTest, ConfigurationFileRefusesAMissingOrUnknownTokenAndAnotherApplication) {
    auto token = logIn();
    expectBackendError(getWith(configurationPath(), {}), 401, 3064);
    expectBackendError(getWith(configurationPath(), {{"user-token", ""}}), 401, 3064);
    expectBackendError(
        getWith(configurationPath(), {{"user-token", "5B1F0C2E-7A3D-4C89-9E64-1D2A3B4C5D6E"}}), 401,
        3064);
    expectBackendError(getWith("/7F3C2A91-0000-4D6A-9E1F-2C8B4A6D0E53/v1/files/configuration/"
                               "configuration.json",
                               {{"user-token", token}}),
                       404, 2002);
}

TEST_F(BackendTest, LogRecordIsStoredInTheConnectionTable) {
    nlohmann::json record = {{"responseTime", 0.25},
                             {"url", server->baseURL() + "/v5/route?coords=1.0,2.0;"},
                             {"responseCode", 200},
                             {"response", "{\"routeSegments\":[]}"}};
    auto result = post("/v1/data/Connection", record.dump(), backendHeaders());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto body = json(result);
    EXPECT_EQ(body["___class"], "Connection");
    EXPECT_TRUE(body["objectId"].is_string());
    EXPECT_EQ(body["responseTime"], 0.25);
    EXPECT_EQ(body["responseCode"], 200);

    expectBackendError(post("/v1/data/Connection", record.dump(), {}), 401, 2002);
    expectBackendError(post("/v1/data/Connection", "[1,2]", backendHeaders()), 400, 8002);
    expectBackendError(post("/v1/data/Connection", record.dump(), backendHeaders(), "text/plain"),
                       400, 8002);
}

}  // namespace
