#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

const std::string installId = "0D3C7B1A-2E4F-4A6B-8C9D-1E2F3A4B5C6D";

nlohmann::json pointRecord() {
    return {{"routeId", "9A8B7C6D-5E4F-4321-8765-0FEDCBA98765"},
            {"pointIdx", 3},
            {"nodeId", 120010},
            {"edgeId", 240020},
            {"accuracy", 5.0},
            {"pointUpdatedAt", "2024-05-01T08:30:01.250Z"}};
}

nlohmann::json routeRecord() {
    return {{"routeId", "9A8B7C6D-5E4F-4321-8765-0FEDCBA98765"},
            {"speed", 13.4112},
            {"lat", 37.7793},
            {"lon", -122.4193},
            {"course", 90.0},
            {"accuracy", 5.0},
            {"gpsTimestamp", "2024-05-01T08:30:01.000Z"}};
}

using TrackingTest = SandboxFixture;

TEST_F(TrackingTest, ValidBatchesAreTakenAndCounted) {
    nlohmann::json points = {{"appInstallId", installId},
                             {"pointUpdates", {pointRecord(), pointRecord()}}};
    auto result = post("/pointUpdates", points.dump());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(json(result)["updateCount"], 2);

    // A device without an install id sends only the list.
    nlohmann::json routes = {{"routeUpdates", {routeRecord()}}};
    result = post("/routeUpdates", routes.dump());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(json(result)["updateCount"], 1);
    EXPECT_FALSE(server->requestsTo("/routeUpdates").at(0).header("Authorization"));
}

TEST_F(TrackingTest, MalformedBatchesGetTheErrorObject) {
    auto withPoint = [](auto change) {
        auto record = pointRecord();
        change(record);
        return nlohmann::json{{"appInstallId", installId}, {"pointUpdates", {record}}}.dump();
    };
    auto withRoute = [](auto change) {
        auto record = routeRecord();
        change(record);
        return nlohmann::json{{"routeUpdates", {record}}}.dump();
    };
    struct Case {
        const char* what;
        const char* path;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"not JSON", "/pointUpdates", "pointUpdates"},
        {"empty batch", "/pointUpdates", R"({"pointUpdates": []})"},
        {"the other list", "/pointUpdates",
         nlohmann::json{{"routeUpdates", {routeRecord()}}}.dump()},
        {"install id not a UUID", "/pointUpdates",
         nlohmann::json{{"appInstallId", "device"}, {"pointUpdates", {pointRecord()}}}.dump()},
        {"no route id", "/pointUpdates", withPoint([](auto& r) { r.erase("routeId"); })},
        {"point index as text", "/pointUpdates", withPoint([](auto& r) { r["pointIdx"] = "3"; })},
        {"negative point index", "/pointUpdates", withPoint([](auto& r) { r["pointIdx"] = -1; })},
        {"node id with a fraction", "/pointUpdates", withPoint([](auto& r) { r["nodeId"] = 1.5; })},
        {"time without milliseconds", "/pointUpdates",
         withPoint([](auto& r) { r["pointUpdatedAt"] = "2024-05-01T08:30:01Z"; })},
        {"time in local zone", "/routeUpdates",
         withRoute([](auto& r) { r["gpsTimestamp"] = "2024-05-01T08:30:01.000+02:00"; })},
        {"latitude missing", "/routeUpdates", withRoute([](auto& r) { r.erase("lat"); })},
        {"speed as text", "/routeUpdates", withRoute([](auto& r) { r["speed"] = "fast"; })},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        expectServerError(post(test.path, test.body), 400);
    }
    expectServerError(post("/pointUpdates", withPoint([](auto&) {}), {}, "text/plain"), 415);
}

}  // namespace
