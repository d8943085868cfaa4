#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/SandboxSettings.h"

namespace httplib {
class Server;
}

struct ServiceReply;

// The local stand-in for every remote service the kit talks to, on one HTTP server: the
// backend (login, configuration file, log records), routing, search, speech, tracking and the
// map style. Every request it answers is recorded; GET "/sandbox/requests" lists the record as
// JSON and DELETE "/sandbox/requests" clears it (those two are not recorded themselves).
class SandboxServer {
public:
    explicit SandboxServer(SandboxSettings settings = {});
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Binds the settings' host and port (a free port for 0) and serves on a thread of its own;
    // false, with nothing running, when the address cannot be bound.
    bool start();
    // Stops serving and waits for the server's thread; the record is kept.
    void stop();
    bool isRunning() const;

    // The bound port; 0 while stopped.
    int port() const;
    // "http://127.0.0.1:PORT", no trailing slash: the backend's base address, every service root
    // in the configuration file and the map-style server.
    std::string baseURL() const;
    const SandboxSettings& settings() const { return settings_; }

    std::vector<SandboxRequest> requests() const;
    std::vector<SandboxRequest> requestsTo(const std::string& path) const;
    void clearRequests();
    // How often the speech synthesiser actually ran (repeated texts come from its cache).
    std::size_t speechSynthesisCount() const;

private:
    struct Services;

    struct Endpoint {
        std::string method;
        bool needsAccessToken = false;
        std::function<ServiceReply()> handler;
    };

    // Answers and records one request.
    ServiceReply answer(const SandboxRequest& request);
    std::optional<Endpoint> endpointFor(const SandboxRequest& request);
    ServiceReply reply(const SandboxRequest& request);
    std::optional<ServiceReply> accessTokenProblem(const SandboxRequest& request) const;

    SandboxSettings settings_;
    std::unique_ptr<Services> services_;
    mutable std::mutex mutex_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<int> port_ = 0;
};
