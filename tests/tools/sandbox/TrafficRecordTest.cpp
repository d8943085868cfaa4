#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

using TrafficRecordTest = SandboxFixture;

TEST_F(TrafficRecordTest, EveryRequestIsKeptWithItsQueryHeadersBodyAndStatus) {
    get("/api/v1/suggest?text=caf%C3%A9%20%26%20bar&location=-122.4193,37.7793");
    get("/v5/boundary", false);
    post("/v1/users/login", R"({"login":"x","password":"y"})", backendHeaders());

    auto recorded = server->requests();
    ASSERT_EQ(recorded.size(), 3u);
    const auto& suggest = recorded[0];
    EXPECT_EQ(suggest.method, "GET");
    EXPECT_EQ(suggest.path, "/api/v1/suggest");
    EXPECT_EQ(suggest.query, "text=caf%C3%A9%20%26%20bar&location=-122.4193,37.7793");
    EXPECT_EQ(suggest.param("text"), "caf\xC3\xA9 & bar");
    EXPECT_EQ(suggest.header("authorization"), token());
    EXPECT_EQ(suggest.status, 200);
    EXPECT_FALSE(recorded[1].header("Authorization")) << "the boundary request carried none";
    EXPECT_EQ(recorded[2].body, R"({"login":"x","password":"y"})");
    EXPECT_EQ(recorded[2].header("application-type"), "REST");
    EXPECT_EQ(recorded[2].status, 401);
    EXPECT_LE(recorded[0].time, recorded[2].time);
}

TEST_F(TrafficRecordTest, RecordIsReadableAndClearableOverHTTP) {
    get("/v1/tts?voice=Kate", true);
    post("/routeUpdates", "{}");

    auto listed = json(get("/sandbox/requests", false));
    ASSERT_TRUE(listed.is_array());
    ASSERT_EQ(listed.size(), 2u) << "reading the record is not recorded";
    EXPECT_EQ(listed[0]["method"], "GET");
    EXPECT_EQ(listed[0]["path"], "/v1/tts");
    EXPECT_EQ(listed[0]["query"], "voice=Kate");
    EXPECT_EQ(listed[0]["params"]["voice"], "Kate");
    EXPECT_EQ(listed[0]["headers"]["Authorization"], token());
    EXPECT_EQ(listed[0]["status"], 400);
    EXPECT_EQ(listed[1]["body"], "{}");
    EXPECT_TRUE(listed[1]["time"].get<std::string>().ends_with("Z"));

    auto cleared = client->Delete("/sandbox/requests");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->status, 204);
    EXPECT_TRUE(json(get("/sandbox/requests", false)).empty());
    EXPECT_TRUE(server->requests().empty());

    get("/v5/boundary", false);
    server->clearRequests();
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(TrafficRecordTest, UnknownPathsAndMethodsAreRecordedWithTheirErrors) {
    expectServerError(get("/v6/route"), 404);
    expectServerError(post("/v4/route", "{}"), 405);
    auto recorded = server->requests();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].status, 404);
    EXPECT_EQ(recorded[1].status, 405);
}

}  // namespace
