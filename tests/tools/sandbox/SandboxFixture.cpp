#include "tests/tools/sandbox/SandboxFixture.h"

void SandboxFixture::SetUp() {
    server = std::make_unique<SandboxServer>();
    ASSERT_TRUE(server->start());
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    // Queries go out exactly as written, the way the kit writes them.
    client->set_url_encode(false);
}

void SandboxFixture::TearDown() {
    client.reset();
    server->stop();
}

httplib::Result SandboxFixture::get(const std::string& pathAndQuery, bool withToken) {
    httplib::Headers headers;
    if (withToken) {
        headers.emplace("Authorization", token());
    }
    return client->Get(pathAndQuery, headers);
}

httplib::Result SandboxFixture::getWith(const std::string& pathAndQuery,
                                        const httplib::Headers& headers) {
    return client->Get(pathAndQuery, headers);
}

httplib::Result SandboxFixture::post(const std::string& path, const std::string& body,
                                     const httplib::Headers& headers,
                                     const std::string& contentType) {
    return client->Post(path, headers, body, contentType);
}

httplib::Headers SandboxFixture::backendHeaders() const {
    const auto& settings = server->settings();
    return {{"application-id", settings.applicationId},
            {"secret-key", settings.secretKey},
            {"application-type", "REST"}};
}

nlohmann::json SandboxFixture::json(const httplib::Result& result) {
    if (!result) {
        ADD_FAILURE() << "no answer";
        return nullptr;
    }
    auto document = nlohmann::json::parse(result->body, nullptr, false);
    if (document.is_discarded()) {
        ADD_FAILURE() << "not JSON: " << result->body;
        return nullptr;
    }
    return document;
}

void SandboxFixture::expectServerError(const httplib::Result& result, int status) {
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, status) << result->body;
    auto error = json(result)["error"];
    ASSERT_TRUE(error.is_object()) << result->body;
    EXPECT_EQ(error["code"], status);
    ASSERT_TRUE(error["details"].is_array());
    ASSERT_FALSE(error["details"].empty());
    EXPECT_FALSE(error["details"][0].get<std::string>().empty());
    EXPECT_TRUE(error["message"].is_string());
}
