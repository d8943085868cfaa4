#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/SandboxSettings.h"
#include "tools/sandbox/ServiceReply.h"

// The backend-as-a-service: the service account's login, the configuration file (its roots
// point back at the sandbox) and the log-record table "Connection", each guarded the way the
// real backend guards it and failing in its error shape.
class BackendService {
public:
    static inline const std::string configurationPath =
        "/v1/files/configuration/configuration.json";

    explicit BackendService(const SandboxSettings& settings);

    ServiceReply login(const SandboxRequest& request);
    // `applicationSegment` is the path segment in front of the file's path.
    ServiceReply configuration(const SandboxRequest& request, const std::string& applicationSegment,
                               const std::string& rootURL) const;
    ServiceReply logRecord(const SandboxRequest& request) const;

    // Whether a login has handed out this token.
    bool isIssued(const std::string& userToken) const;

private:
    // The error for a call without the application's headers, none when they are right.
    std::optional<ServiceReply> applicationProblem(const SandboxRequest& request) const;
    static std::optional<ServiceReply> jsonProblem(const SandboxRequest& request);

    const SandboxSettings& settings_;
    mutable std::mutex mutex_;
    std::set<std::string> tokens_;
};
