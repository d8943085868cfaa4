#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/drive/DriveOptions.h"

namespace {

struct Accepted {
    std::vector<std::string> arguments;
    std::function<void(const DriveOptions&)> check;
};

TEST(DriveCommandLineTest, ReadsEveryOptionAndKeepsTheDefaultsOfTheOthers) {
    const auto defaults = DriveOptions::defaults();
    const Accepted cases[] = {
        {{},
         [&](const DriveOptions& options) {
             EXPECT_DOUBLE_EQ(options.from.latitude, defaults.from.latitude);
             EXPECT_DOUBLE_EQ(options.to.longitude, defaults.to.longitude);
             EXPECT_FALSE(options.backend);
             EXPECT_FALSE(options.accessToken);
             EXPECT_FALSE(options.followDevice);
             EXPECT_FALSE(options.framesDirectory);
             EXPECT_FALSE(options.window);
         }},
        {{"--frames", "/tmp/drive frames", "--window"},
         [](const DriveOptions& options) {
             EXPECT_EQ(options.framesDirectory, "/tmp/drive frames");
             EXPECT_TRUE(options.window);
         }},
        {{"--from", "37.5,-122.25", "--to", "-33.8688,151.2093"},
         [](const DriveOptions& options) {
             EXPECT_DOUBLE_EQ(options.from.latitude, 37.5);
             EXPECT_DOUBLE_EQ(options.from.longitude, -122.25);
             EXPECT_DOUBLE_EQ(options.to.latitude, -33.8688);
             EXPECT_DOUBLE_EQ(options.to.longitude, 151.2093);
         }},
        // Without --to the destination moves with the start, so any start has a drive.
        {{"--from", "48.2,16.37"},
         [](const DriveOptions& options) {
             const auto expected = DriveOptions::defaultDestination({48.2, 16.37});
             EXPECT_DOUBLE_EQ(options.to.latitude, expected.latitude);
             EXPECT_DOUBLE_EQ(options.to.longitude, expected.longitude);
             EXPECT_GT(options.to.latitude, 48.2);
             EXPECT_GT(options.to.longitude, 16.37);
         }},
        {{"--speed", "12.5", "--timeout", "30", "--access-token", "token", "--backend",
          "https://backend.example", "--device"},
         [](const DriveOptions& options) {
             EXPECT_DOUBLE_EQ(options.speed, 12.5);
             EXPECT_DOUBLE_EQ(options.timeout, 30);
             EXPECT_EQ(options.accessToken, "token");
             EXPECT_EQ(options.backend, "https://backend.example");
             EXPECT_TRUE(options.followDevice);
         }},
    };
    for (const auto& accepted : cases) {
        SCOPED_TRACE(::testing::PrintToString(accepted.arguments));
        const auto parsed = DriveCommandLine::parse(accepted.arguments);
        ASSERT_TRUE(parsed.options) << parsed.problem.value_or("");
        accepted.check(*parsed.options);
    }
}

TEST(DriveCommandLineTest, RefusesWhatItCannotUseSayingWhichOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--from"}, "--from needs a value"},
        {{"--from", "37.5"}, "--from needs LAT,LON"},
        {{"--from", "37.5,-122.25x"}, "--from needs LAT,LON"},
        {{"--to", "91,0"}, "--to needs LAT,LON"},
        {{"--to", "0,180.5"}, "--to needs LAT,LON"},
        {{"--to", "nan,0"}, "--to needs LAT,LON"},
        {{"--speed", "0"}, "--speed needs"},
        {{"--speed", "-3"}, "--speed needs"},
        {{"--timeout", "0"}, "--timeout needs"},
        {{"--timeout", "inf"}, "--timeout needs"},
        {{"--access-token", ""}, "--access-token needs"},
        {{"--backend", "backend.example"}, "--backend needs"},
        {{"--backend", "ftp://backend.example"}, "--backend needs"},
        {{"--frames", ""}, "--frames needs a folder"},
        {{"--frames"}, "--frames needs a value"},
        {{"--fast"}, "unknown option --fast"},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const auto parsed = DriveCommandLine::parse(arguments);
        EXPECT_FALSE(parsed.options);
        ASSERT_TRUE(parsed.problem);
        EXPECT_EQ(parsed.problem->rfind(problem, 0), 0u) << *parsed.problem;
    }
}

}  // namespace
