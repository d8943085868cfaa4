#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sandbox/SandboxRequest.h"

// Every request the services answered, in arrival order; shared by the server's threads.
class RequestRecorder {
public:
    void add(SandboxRequest request);
    std::vector<SandboxRequest> all() const;
    std::vector<SandboxRequest> to(const std::string& path) const;
    void clear();

    // [{"method", "path", "query", "params": {name: value}, "headers": {name: value}, "body",
    //   "time": ISO 8601 UTC with milliseconds, "status"}]; the first value of a repeated name.
    nlohmann::json toJSON() const;
    static std::string timeText(std::chrono::system_clock::time_point time);

private:
    mutable std::mutex mutex_;
    std::vector<SandboxRequest> requests_;
};
