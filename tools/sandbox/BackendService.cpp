#include "tools/sandbox/BackendService.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

// The backend's own error codes.
constexpr int wrongApplicationCode = 2002;
constexpr int invalidLoginCode = 3003;
constexpr int emptyLoginCode = 3006;
constexpr int unknownUserTokenCode = 3064;
constexpr int unreadableRequestCode = 8002;

std::string randomUUID() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX",
                  static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xffff),
                  static_cast<unsigned>((high & 0x0fff) | 0x4000),
                  static_cast<unsigned>(((low >> 48) & 0x3fff) | 0x8000),
                  static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

long long millisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

BackendService::BackendService(const SandboxSettings& settings) : settings_(settings) {}

std::optional<ServiceReply> BackendService::applicationProblem(
    const SandboxRequest& request) const {
    bool matches = request.header("application-id") == settings_.applicationId &&
                   request.header("secret-key") == settings_.secretKey &&
                   request.header("application-type") == "REST";
    if (matches) {
        return std::nullopt;
    }
    return ServiceReply::backendError(
        401, wrongApplicationCode,
        "Version is disabled or provided wrong application info (application id or secret key)");
}

std::optional<ServiceReply> BackendService::jsonProblem(const SandboxRequest& request) {
    auto type = request.header("Content-Type");
    if (!type || type->rfind("application/json", 0) != 0) {
        return ServiceReply::backendError(400, unreadableRequestCode,
                                          "Could not parse request: Content-Type must be "
                                          "application/json");
    }
    if (!nlohmann::json::parse(request.body, nullptr, false).is_object()) {
        return ServiceReply::backendError(400, unreadableRequestCode,
                                          "Could not parse request: the body is not a JSON object");
    }
    return std::nullopt;
}

ServiceReply BackendService::login(const SandboxRequest& request) {
    if (auto problem = applicationProblem(request)) {
        return *problem;
    }
    if (auto problem = jsonProblem(request)) {
        return *problem;
    }
    auto body = nlohmann::json::parse(request.body);
    auto text = [&](const char* name) {
        auto found = body.find(name);
        return found != body.end() && found->is_string() ? found->get<std::string>()
                                                         : std::string();
    };
    auto login = text("login");
    auto password = text("password");
    if (login.empty() || password.empty()) {
        return ServiceReply::backendError(400, emptyLoginCode,
                                          "Either login or password is an empty string value.");
    }
    if (login != settings_.login || password != settings_.password) {
        return ServiceReply::backendError(401, invalidLoginCode, "Invalid login or password.");
    }
    auto token = randomUUID();
    {
        std::lock_guard lock(mutex_);
        tokens_.insert(token);
    }
    auto now = millisecondsNow();
    return ServiceReply::json({{"objectId", "5B1F0C2E-7A3D-4C89-9E64-1D2A3B4C5D6E"},
                               {"ownerId", "5B1F0C2E-7A3D-4C89-9E64-1D2A3B4C5D6E"},
                               {"email", settings_.login},
                               {"name", "Sandbox Driver"},
                               {"userStatus", "ENABLED"},
                               {"socialAccount", "BACKENDLESS"},
                               {"blUserLocale", "en"},
                               {"lastLogin", now},
                               {"created", now},
                               {"updated", nullptr},
                               {"___class", "Users"},
                               {"user-token", token}});
}

bool BackendService::isIssued(const std::string& userToken) const {
    std::lock_guard lock(mutex_);
    return tokens_.contains(userToken);
}

ServiceReply BackendService::configuration(const SandboxRequest& request,
                                           const std::string& applicationSegment,
                                           const std::string& rootURL) const {
    if (applicationSegment != settings_.applicationId) {
        return ServiceReply::backendError(
            404, wrongApplicationCode,
            "Version is disabled or provided wrong application info (application id or secret "
            "key)");
    }
    auto token = request.header("user-token");
    if (!token || !isIssued(*token)) {
        return ServiceReply::backendError(
            401, unknownUserTokenCode,
            "Not existing user token. Relogin user to update your user token.");
    }
    return ServiceReply::json({{"zelvano-navigation-root-url", rootURL},
                               {"zelvano-find-root-url", rootURL},
                               {"zelvano-update-root-url", rootURL},
                               {"zelvano-lyra-root-url", rootURL}});
}

ServiceReply BackendService::logRecord(const SandboxRequest& request) const {
    if (auto problem = applicationProblem(request)) {
        return *problem;
    }
    if (auto problem = jsonProblem(request)) {
        return *problem;
    }
    auto record = nlohmann::json::parse(request.body);
    record["objectId"] = randomUUID();
    record["ownerId"] = nullptr;
    record["created"] = millisecondsNow();
    record["updated"] = nullptr;
    record["___class"] = "Connection";
    return ServiceReply::json(record);
}
