#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"

// The tracking service: "/pointUpdates" and "/routeUpdates" take a batch of records as JSON,
// check every member the kit writes and answer with a short JSON text.
class TrackingService {
public:
    ServiceReply pointUpdates(const SandboxRequest& request) const;
    ServiceReply routeUpdates(const SandboxRequest& request) const;

private:
    enum class Kind { integer, index, number, text, timestamp };
    struct Member {
        const char* name;
        Kind kind;
    };
    ServiceReply batch(const SandboxRequest& request, const std::string& listName,
                       const std::vector<Member>& members) const;
    static std::optional<std::string> memberProblem(const nlohmann::json& record,
                                                    const Member& member);
};
