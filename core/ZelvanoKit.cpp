#include "core/ZelvanoKit.h"

#include <mutex>

#include "platform/foundation/ProcessInfo.h"

namespace {

// A deployment setting: the host's value when set, else its environment variable, read once.
class DeploymentSetting {
public:
    explicit DeploymentSetting(const char* variable) : variable_(variable) {}

    std::string value() {
        if (!value_) {
            value_ = ProcessInfo::environmentValue(variable_);
        }
        return *value_;
    }
    void set(std::string value) { value_ = std::move(value); }
    void reset() { value_.reset(); }

private:
    const char* variable_;
    std::optional<std::string> value_;
};

struct Settings {
    std::optional<std::string> accessToken;
    bool allowsDebug = false;
    bool showsTraffic = false;
    double simulatedCitySpeed = 13.4112;
    double simulatedHighwaySpeed = 29.0576;
    std::shared_ptr<ZVLocationManager> locationManager;
    std::shared_ptr<ZVRouteTelemetry> currentRouteTelemetry;
    DeploymentSetting backendBaseURL{"ZELVANO_BACKEND_URL"};
    DeploymentSetting applicationID{"ZELVANO_APPLICATION_ID"};
    DeploymentSetting secretKey{"ZELVANO_SECRET_KEY"};
    DeploymentSetting login{"ZELVANO_LOGIN"};
    DeploymentSetting password{"ZELVANO_PASSWORD"};
    DeploymentSetting mapAccessToken{"ZELVANO_MAP_ACCESS_TOKEN"};
    DeploymentSetting mapStyleServer{"ZELVANO_MAP_STYLE_SERVER"};
    std::string mapViewAccessToken;
};

std::mutex settingsMutex;

std::mutex speedHandlerMutex;
ZelvanoKit::SimulatedSpeedHandler speedHandler;

void handOnSimulatedSpeed(std::optional<double> citySpeed, std::optional<double> highwaySpeed) {
    ZelvanoKit::SimulatedSpeedHandler handler;
    {
        std::lock_guard lock(speedHandlerMutex);
        handler = speedHandler;
    }
    if (handler) {
        handler(citySpeed, highwaySpeed);
    }
}

Settings& settings() {
    static Settings instance;
    return instance;
}

template <class Read>
auto read(Read reader) {
    std::lock_guard lock(settingsMutex);
    return reader(settings());
}

template <class Write>
void write(Write writer) {
    std::lock_guard lock(settingsMutex);
    writer(settings());
}

}  // namespace

std::optional<std::string> ZelvanoKit::accessToken() {
    return read([](Settings& s) { return s.accessToken; });
}

void ZelvanoKit::setAccessToken(std::optional<std::string> token) {
    write([&](Settings& s) { s.accessToken = std::move(token); });
}

bool ZelvanoKit::allowsDebug() {
    return read([](Settings& s) { return s.allowsDebug; });
}

void ZelvanoKit::setAllowsDebug(bool allowsDebug) {
    write([&](Settings& s) { s.allowsDebug = allowsDebug; });
}

bool ZelvanoKit::showsTraffic() {
    return read([](Settings& s) { return s.showsTraffic; });
}

void ZelvanoKit::setShowsTraffic(bool showsTraffic) {
    write([&](Settings& s) { s.showsTraffic = showsTraffic; });
}

double ZelvanoKit::simulatedCitySpeed() {
    return read([](Settings& s) { return s.simulatedCitySpeed; });
}

void ZelvanoKit::setSimulatedCitySpeed(double speed) {
    write([&](Settings& s) { s.simulatedCitySpeed = speed; });
    handOnSimulatedSpeed(speed, std::nullopt);
}

double ZelvanoKit::simulatedHighwaySpeed() {
    return read([](Settings& s) { return s.simulatedHighwaySpeed; });
}

void ZelvanoKit::setSimulatedHighwaySpeed(double speed) {
    write([&](Settings& s) { s.simulatedHighwaySpeed = speed; });
    handOnSimulatedSpeed(std::nullopt, speed);
}

void ZelvanoKit::setSimulatedSpeedHandler(SimulatedSpeedHandler handler) {
    std::lock_guard lock(speedHandlerMutex);
    speedHandler = std::move(handler);
}

std::shared_ptr<ZVLocationManager> ZelvanoKit::locationManager() {
    return read([](Settings& s) { return s.locationManager; });
}

void ZelvanoKit::setLocationManager(std::shared_ptr<ZVLocationManager> locationManager) {
    // The previous source is released outside the lock: its destructor may reach the facade.
    write([&](Settings& s) { s.locationManager.swap(locationManager); });
}

std::shared_ptr<ZVRouteTelemetry> ZelvanoKit::currentRouteTelemetry() {
    return read([](Settings& s) { return s.currentRouteTelemetry; });
}

void ZelvanoKit::setCurrentRouteTelemetry(std::shared_ptr<ZVRouteTelemetry> telemetry) {
    write([&](Settings& s) { s.currentRouteTelemetry.swap(telemetry); });
}

std::string ZelvanoKit::backendBaseURL() {
    return read([](Settings& s) { return s.backendBaseURL.value(); });
}

void ZelvanoKit::setBackendBaseURL(std::string address) {
    write([&](Settings& s) { s.backendBaseURL.set(std::move(address)); });
}

std::string ZelvanoKit::backendlessApplicationID() {
    return read([](Settings& s) { return s.applicationID.value(); });
}

void ZelvanoKit::setBackendlessApplicationID(std::string applicationID) {
    write([&](Settings& s) { s.applicationID.set(std::move(applicationID)); });
}

std::string ZelvanoKit::backendlessSecretKey() {
    return read([](Settings& s) { return s.secretKey.value(); });
}

void ZelvanoKit::setBackendlessSecretKey(std::string secretKey) {
    write([&](Settings& s) { s.secretKey.set(std::move(secretKey)); });
}

std::string ZelvanoKit::loginRequestLogin() {
    return read([](Settings& s) { return s.login.value(); });
}

void ZelvanoKit::setLoginRequestLogin(std::string login) {
    write([&](Settings& s) { s.login.set(std::move(login)); });
}

std::string ZelvanoKit::loginRequestPassword() {
    return read([](Settings& s) { return s.password.value(); });
}

void ZelvanoKit::setLoginRequestPassword(std::string password) {
    write([&](Settings& s) { s.password.set(std::move(password)); });
}

std::string ZelvanoKit::mapAccessToken() {
    return read([](Settings& s) { return s.mapAccessToken.value(); });
}

void ZelvanoKit::setMapAccessToken(std::string token) {
    write([&](Settings& s) { s.mapAccessToken.set(std::move(token)); });
}

std::string ZelvanoKit::mapStyleServer() {
    return read([](Settings& s) { return s.mapStyleServer.value(); });
}

void ZelvanoKit::setMapStyleServer(std::string address) {
    write([&](Settings& s) { s.mapStyleServer.set(std::move(address)); });
}

std::string ZelvanoKit::mapViewAccessToken() {
    return read([](Settings& s) { return s.mapViewAccessToken; });
}

void ZelvanoKit::setMapViewAccessToken(std::string token) {
    write([&](Settings& s) { s.mapViewAccessToken = std::move(token); });
}

void ZelvanoKit::resetForTesting() {
    Settings fresh;
    {
        std::lock_guard lock(settingsMutex);
        std::swap(settings(), fresh);
    }
}
