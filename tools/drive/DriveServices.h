#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tools/drive/DriveOptions.h"

class SandboxServer;

// Where a drive's services are: the sandbox, started in-process on a free loopback port with its
// street grid laid around the start, or a real backend named on the command line. Points the
// kit's deployment settings at them.
class DriveServices {
public:
    // Nothing, with the problem, when the sandbox cannot listen or a real backend's settings are
    // missing from the environment.
    static std::unique_ptr<DriveServices> start(const DriveOptions& options, std::string& problem);
    // Stops the sandbox.
    ~DriveServices();
    DriveServices(const DriveServices&) = delete;
    DriveServices& operator=(const DriveServices&) = delete;

    // The host's token to initialise the kit with.
    const std::optional<std::string>& accessToken() const { return accessToken_; }
    // The in-process sandbox; null with a real backend.
    SandboxServer* sandbox() const { return sandbox_.get(); }
    // One line for the console: no secret, and no address of a real deployment.
    std::string description() const;

private:
    DriveServices() = default;
    bool startSandbox(const DriveOptions& options, std::string& problem);
    bool useBackend(const DriveOptions& options, std::string& problem);

    std::unique_ptr<SandboxServer> sandbox_;
    std::optional<std::string> accessToken_;
};
