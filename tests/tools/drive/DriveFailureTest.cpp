#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/ZelvanoKit.h"
#include "tests/support/GpsfakeProcess.h"
#include "tests/tools/drive/DriveFixture.h"

namespace {

struct FailureCase {
    const char* name;
    std::function<void(DriveOptions&, const RefusingPort&)> arrange;
    DriveOutcome outcome;
    const char* message;
};

void useBackendAt(DriveOptions& options, const RefusingPort& port) {
    options.backend = "http://127.0.0.1:" + port.port();
    ZelvanoKit::setBackendlessApplicationID("application");
    ZelvanoKit::setBackendlessSecretKey("secret");
    ZelvanoKit::setLoginRequestLogin("login");
    ZelvanoKit::setLoginRequestPassword("password");
}

const FailureCase kFailures[] = {
    {"DestinationOutsideTheServiceArea",
     [](DriveOptions& options, const RefusingPort&) {
         options.to = {38.5, -122.4};
     },
     DriveOutcome::noRoute,
     "no route to 38.500000,-122.400000: Stop 2 lies outside the service area."},
    {"AccessTokenTheServicesRefuse",
     [](DriveOptions& options, const RefusingPort&) { options.accessToken = "not-the-token"; },
     DriveOutcome::noRoute, "The access token is not valid."},
    {"BackendThatRefusesConnections", useBackendAt, DriveOutcome::servicesUnreachable,
     "the backend gave no configuration"},
    {"NoArrivalInTime", [](DriveOptions& options, const RefusingPort&) { options.timeout = 1.0; },
     DriveOutcome::timedOut, "no arrival within 1 s ("},
};

void PrintTo(const FailureCase& failure, std::ostream* stream) {
    *stream << failure.name;
}

class DriveFailureTest : public DriveTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DriveFailureTest, EndsWithItsOutcomeAndOneClearMessage) {
    const auto& failure = GetParam();
    auto options = quickOptions();
    RefusingPort refused;
    failure.arrange(options, refused);
    startServices(options);
    EXPECT_EQ(drive(options), failure.outcome);
    EXPECT_THAT(texts(DriveEventKind::failure),
                ::testing::ElementsAre(::testing::HasSubstr(failure.message)));
    EXPECT_THAT(texts(DriveEventKind::arrival), ::testing::IsEmpty());
    EXPECT_FALSE(ZelvanoKit::currentRouteTelemetry());
}

INSTANTIATE_TEST_SUITE_P(Drive, DriveFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
