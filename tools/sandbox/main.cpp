// zelvano-sandbox: serves the kit's remote services on loopback until interrupted.

#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/sandbox/QueryString.h"
#include "tools/sandbox/SandboxServer.h"

namespace {

const char* usage =
    "usage: zelvano-sandbox [--port N] [--grid-origin LAT,LON]\n"
    "\n"
    "Serves the backend, routing, search, speech, tracking and map-style services on\n"
    "127.0.0.1 (a free port unless --port is given) until interrupted. The street grid is\n"
    "laid around --grid-origin. The backend expects the kit's own deployment settings\n"
    "ZELVANO_APPLICATION_ID, ZELVANO_SECRET_KEY, ZELVANO_LOGIN and ZELVANO_PASSWORD when\n"
    "they are set (else the sandbox's defaults); routing, search and speech expect the\n"
    "access token ZELVANO_SANDBOX_ACCESS_TOKEN when set (empty: accept any request).\n";

void takeEnvironment(const char* name, std::string& setting) {
    if (const char* value = std::getenv(name)) {
        setting = value;
    }
}

std::optional<SandboxSettings> settingsFrom(int argc, char** argv) {
    SandboxSettings settings;
    takeEnvironment("ZELVANO_APPLICATION_ID", settings.applicationId);
    takeEnvironment("ZELVANO_SECRET_KEY", settings.secretKey);
    takeEnvironment("ZELVANO_LOGIN", settings.login);
    takeEnvironment("ZELVANO_PASSWORD", settings.password);
    if (const char* token = std::getenv("ZELVANO_SANDBOX_ACCESS_TOKEN")) {
        settings.accessToken = *token ? std::optional<std::string>(token) : std::nullopt;
    }
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--port" && hasValue) {
            auto port = QueryString::number(argv[++i]);
            if (!port || *port < 1 || *port > 65535 || *port != static_cast<int>(*port)) {
                return std::nullopt;
            }
            settings.port = static_cast<int>(*port);
        } else if (option == "--grid-origin" && hasValue) {
            auto origin = QueryString::numberPair(argv[++i]);
            if (!origin || std::abs(origin->first) > 80 || std::abs(origin->second) > 180) {
                return std::nullopt;
            }
            settings.gridOrigin = {origin->first, origin->second};
        } else {
            return std::nullopt;
        }
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    auto settings = settingsFrom(argc, argv);
    if (!settings) {
        std::fputs(usage, stderr);
        return 2;
    }
    // A shell starts background jobs with SIGINT ignored, and an ignored signal never reaches
    // sigwait; every thread the server starts inherits the mask, so only sigwait sees them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SandboxServer server(*settings);
    if (!server.start()) {
        std::fprintf(stderr, "zelvano-sandbox: cannot listen on %s:%d\n", settings->host.c_str(),
                     settings->port);
        return 1;
    }
    std::printf("zelvano-sandbox serving at %s\n", server.baseURL().c_str());
    std::printf("ZELVANO_BACKEND_URL=%s\n", server.baseURL().c_str());
    std::printf("ZELVANO_MAP_STYLE_SERVER=%s\n", server.baseURL().c_str());
    std::printf("grid origin %.6f,%.6f, %d blocks of %.0f m each way\n",
                settings->gridOrigin.latitude, settings->gridOrigin.longitude,
                settings->serviceAreaBlocks, settings->blockMeters);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
