#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/ZelvanoKit.h"

namespace {

class FacadeSettings : public ::testing::Test {
protected:
    void SetUp() override { ZelvanoKit::resetForTesting(); }
    void TearDown() override {
        for (const auto& setting : kDeploymentSettings) {
            ::unsetenv(setting.variable);
        }
        ZelvanoKit::resetForTesting();
    }

    struct DeploymentSetting {
        const char* variable;
        std::function<std::string()> read;
        std::function<void(std::string)> write;
    };
    const DeploymentSetting kDeploymentSettings[7] = {
        {"ZELVANO_BACKEND_URL", ZelvanoKit::backendBaseURL, ZelvanoKit::setBackendBaseURL},
        {"ZELVANO_APPLICATION_ID", ZelvanoKit::backendlessApplicationID,
         ZelvanoKit::setBackendlessApplicationID},
        {"ZELVANO_SECRET_KEY", ZelvanoKit::backendlessSecretKey,
         ZelvanoKit::setBackendlessSecretKey},
        {"ZELVANO_LOGIN", ZelvanoKit::loginRequestLogin, ZelvanoKit::setLoginRequestLogin},
        {"ZELVANO_PASSWORD", ZelvanoKit::loginRequestPassword, ZelvanoKit::setLoginRequestPassword},
        {"ZELVANO_MAP_ACCESS_TOKEN", ZelvanoKit::mapAccessToken, ZelvanoKit::setMapAccessToken},
        {"ZELVANO_MAP_STYLE_SERVER", ZelvanoKit::mapStyleServer, ZelvanoKit::setMapStyleServer},
    };
};

TEST_F(FacadeSettings, AFreshKitHasItsInitialValues) {
    EXPECT_FALSE(ZelvanoKit::accessToken());
    EXPECT_FALSE(ZelvanoKit::allowsDebug());
    EXPECT_FALSE(ZelvanoKit::showsTraffic());
    EXPECT_DOUBLE_EQ(ZelvanoKit::simulatedCitySpeed(), 13.4112);
    EXPECT_DOUBLE_EQ(ZelvanoKit::simulatedHighwaySpeed(), 29.0576);
    EXPECT_FALSE(ZelvanoKit::locationManager());
    EXPECT_FALSE(ZelvanoKit::currentRouteTelemetry());

    ZelvanoKit::setAccessToken("t");
    ZelvanoKit::setShowsTraffic(true);
    ZelvanoKit::setSimulatedHighwaySpeed(20);
    ZelvanoKit::resetForTesting();
    EXPECT_FALSE(ZelvanoKit::accessToken());
    EXPECT_FALSE(ZelvanoKit::showsTraffic());
    EXPECT_DOUBLE_EQ(ZelvanoKit::simulatedHighwaySpeed(), 29.0576);
}

TEST_F(FacadeSettings, DeploymentSettingsComeFromTheEnvironmentOnceUnlessSet) {
    for (const auto& setting : kDeploymentSettings) {
        ::unsetenv(setting.variable);
        ZelvanoKit::resetForTesting();
        EXPECT_EQ(setting.read(), "") << setting.variable;

        ::setenv(setting.variable, "from-environment", 1);
        ZelvanoKit::resetForTesting();
        EXPECT_EQ(setting.read(), "from-environment") << setting.variable;
        ::setenv(setting.variable, "changed later", 1);
        EXPECT_EQ(setting.read(), "from-environment") << setting.variable;

        setting.write("from-host");
        EXPECT_EQ(setting.read(), "from-host") << setting.variable;
    }
}

}  // namespace
