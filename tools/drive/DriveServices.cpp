#include "tools/drive/DriveServices.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/ZelvanoKit.h"
#include "tools/sandbox/SandboxServer.h"

namespace {

// Keeps the token off the command line, where other users of the machine could read it.
const char* const kAccessTokenVariable = "ZELVANO_ACCESS_TOKEN";

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::unique_ptr<DriveServices> DriveServices::start(const DriveOptions& options,
                                                    std::string& problem) {
    std::unique_ptr<DriveServices> services(new DriveServices);
    bool ready = options.backend ? services->useBackend(options, problem)
                                 : services->startSandbox(options, problem);
    return ready ? std::move(services) : nullptr;
}

DriveServices::~DriveServices() {
    if (sandbox_) {
        sandbox_->stop();
    }
}

bool DriveServices::startSandbox(const DriveOptions& options, std::string& problem) {
    SandboxSettings settings;
    settings.gridOrigin = {options.from.latitude, options.from.longitude};
    sandbox_ = std::make_unique<SandboxServer>(settings);
    if (!sandbox_->start()) {
        problem = "the sandbox cannot listen on a loopback port";
        sandbox_.reset();
        return false;
    }
    const auto base = sandbox_->baseURL();
    ZelvanoKit::setBackendBaseURL(base);
    ZelvanoKit::setBackendlessApplicationID(settings.applicationId);
    ZelvanoKit::setBackendlessSecretKey(settings.secretKey);
    ZelvanoKit::setLoginRequestLogin(settings.login);
    ZelvanoKit::setLoginRequestPassword(settings.password);
    ZelvanoKit::setMapAccessToken(settings.mapAccessToken);
    ZelvanoKit::setMapStyleServer(base);
    accessToken_ = options.accessToken ? options.accessToken : settings.accessToken;
    return true;
}

bool DriveServices::useBackend(const DriveOptions& options, std::string& problem) {
    ZelvanoKit::setBackendBaseURL(*options.backend);
    const std::vector<std::pair<const char*, std::string>> required = {
        {"ZELVANO_APPLICATION_ID", ZelvanoKit::backendlessApplicationID()},
        {"ZELVANO_SECRET_KEY", ZelvanoKit::backendlessSecretKey()},
        {"ZELVANO_LOGIN", ZelvanoKit::loginRequestLogin()},
        {"ZELVANO_PASSWORD", ZelvanoKit::loginRequestPassword()},
    };
    std::string missing;
    for (const auto& [name, value] : required) {
        if (value.empty()) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!missing.empty()) {
        problem = "--backend needs the backend's settings in the environment; missing: " + missing;
        return false;
    }
    accessToken_ =
        options.accessToken ? options.accessToken : environmentValue(kAccessTokenVariable);
    return true;
}

std::string DriveServices::description() const {
    if (sandbox_) {
        return "services: the sandbox on 127.0.0.1 port " + std::to_string(sandbox_->port());
    }
    return "services: the backend given with --backend";
}
