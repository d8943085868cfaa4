#include "tests/tools/sandbox/SandboxFixture.h"

namespace {

TEST(SandboxServerTest, ServesOnAFreePortUntilStoppedAndOnAGivenOne) {
    SandboxServer first;
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(first.isRunning());
    EXPECT_GT(first.port(), 0);
    EXPECT_EQ(first.baseURL(), "http://127.0.0.1:" + std::to_string(first.port()));

    SandboxSettings taken;
    taken.port = first.port();
    SandboxServer second(taken);
    EXPECT_FALSE(second.start()) << "the port is in use";
    EXPECT_FALSE(second.isRunning());

    int port = first.port();
    first.stop();
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/v5/boundary"));
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.port(), port);
    auto result = httplib::Client("127.0.0.1", port).Get("/v5/boundary");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

using MapStyleTest = SandboxFixture;

TEST_F(MapStyleTest, PlainAndTrafficStylesAreMapStyleDocuments) {
    auto plain = json(get("/map-style.json?traffic=0", false));
    auto traffic = json(get("/map-style.json?traffic=1", false));
    for (auto style : {plain, traffic}) {
        EXPECT_EQ(style["version"], 8);
        ASSERT_TRUE(style["layers"].is_array());
        EXPECT_EQ(style["sources"]["grid"]["type"], "vector");
        for (auto layer : style["layers"]) {
            EXPECT_TRUE(layer["id"].is_string());
            if (layer.contains("source")) {
                EXPECT_TRUE(style["sources"].contains(layer["source"].get<std::string>()));
            }
        }
    }
    EXPECT_EQ(traffic["layers"].size(), plain["layers"].size() + 1);
    EXPECT_NE(plain["name"], traffic["name"]);
    expectServerError(get("/map-style.json?traffic=2", false), 400);
    expectServerError(get("/map-style.json", false), 400);
}

}  // namespace
