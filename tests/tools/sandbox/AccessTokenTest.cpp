#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

// One valid request for every service that insists on the host's access token.
const std::vector<std::string> guardedRequests = {
    "/v4/route?startLat=37.7800&startLon=-122.4200&endLat=37.7770&endLon=-122.4160"
    "&time=2024-05-01T08:30:00Z&requestType=DepartureTime",
    "/v5/route?coords=37.7800,-122.4200;37.7770,-122.4160;&time=2024-05-01T08:30:00Z"
    "&requestType=DepartureTime",
    "/api/v1/suggest?text=library&location=-122.4193,37.7793",
    "/api/v1/findAddressCandidates?singleLine=City%20Hall&location=-122.4193,37.7793",
    "/api/v1/reverseGeocode?location=-122.4193,37.7793",
    "/v1/tts?text=Turn%20left&voice=Kate",
};

using AccessTokenTest = SandboxFixture;

TEST_F(AccessTokenTest, GuardedServicesAnswerOnlyTheExpectedToken) {
    for (const auto& request : guardedRequests) {
        SCOPED_TRACE(request);
        auto accepted = get(request);
        ASSERT_TRUE(accepted);
        EXPECT_EQ(accepted->status, 200) << accepted->body;
        expectServerError(get(request, false), 401);
        expectServerError(getWith(request, {{"Authorization", "Bearer " + token()}}), 401);
        expectServerError(getWith(request, {{"Authorization", "someone-elses-token"}}), 401);
    }
}

TEST_F(AccessTokenTest, ServicesWithoutATokenAcceptRequestsWithoutOne) {
    for (const std::string request : {"/v5/boundary", "/map-style.json?traffic=0"}) {
        SCOPED_TRACE(request);
        auto result = get(request, false);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
}

TEST(AccessTokenSettingTest, WithoutAnExpectedTokenAnyRequestIsServed) {
    SandboxSettings settings;
    settings.accessToken.reset();
    SandboxServer server(settings);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    for (const auto& request : guardedRequests) {
        SCOPED_TRACE(request);
        auto result = client.Get(request);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200) << result->body;
    }
}

}  // namespace
