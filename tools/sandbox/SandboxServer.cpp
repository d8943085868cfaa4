#include "tools/sandbox/SandboxServer.h"

#include <httplib.h>

#include <chrono>
#include <exception>
#include <map>
#include <set>
#include <utility>

#include "tools/sandbox/BackendService.h"
#include "tools/sandbox/MapStyle.h"
#include "tools/sandbox/MapTiles.h"
#include "tools/sandbox/QueryString.h"
#include "tools/sandbox/RequestRecorder.h"
#include "tools/sandbox/RoutingService.h"
#include "tools/sandbox/SearchService.h"
#include "tools/sandbox/ServiceReply.h"
#include "tools/sandbox/SpeechService.h"
#include "tools/sandbox/TrackingService.h"

namespace {

// Enough workers for the kit's parallel prompt fetches next to its other calls.
constexpr std::size_t serverThreads = 16;
// Far beyond any batch or log record the kit sends.
constexpr std::size_t maximumBodyBytes = 8 * 1024 * 1024;
const std::string recordPath = "/sandbox/requests";

// Fields the server library adds to a request's headers itself; they never travel.
const std::set<std::string> libraryFields = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",
                                             "LOCAL_PORT"};

SandboxRequest recordOf(const httplib::Request& request) {
    SandboxRequest record;
    record.method = request.method;
    record.path = request.path;
    auto question = request.target.find('?');
    if (question != std::string::npos) {
        record.query = request.target.substr(question + 1);
    }
    record.params = QueryString::parse(record.query);
    for (const auto& [name, value] : request.headers) {
        if (!libraryFields.contains(name)) {
            record.headers.emplace_back(name, value);
        }
    }
    record.body = request.body;
    record.time = std::chrono::system_clock::now();
    return record;
}

// The application id in front of the configuration file's path, when the path is that file's.
std::optional<std::string> configurationSegment(const std::string& path) {
    const auto& file = BackendService::configurationPath;
    if (path.size() <= file.size() + 1 || path[0] != '/' ||
        path.compare(path.size() - file.size(), file.size(), file) != 0) {
        return std::nullopt;
    }
    auto segment = path.substr(1, path.size() - file.size() - 1);
    if (segment.find('/') != std::string::npos) {
        return std::nullopt;
    }
    return segment;
}

}  // namespace

struct SandboxServer::Services {
    explicit Services(const SandboxSettings& settings)
        : grid(settings.gridOrigin, settings.blockMeters, settings.serviceAreaBlocks),
          backend(settings),
          routing(grid),
          search(grid),
          speech(settings.speechCommand),
          mapStyle(grid),
          mapTiles(grid) {}

    StreetGrid grid;
    BackendService backend;
    RoutingService routing;
    SearchService search;
    SpeechService speech;
    TrackingService tracking;
    MapStyle mapStyle;
    MapTiles mapTiles;
    RequestRecorder recorder;
};

SandboxServer::SandboxServer(SandboxSettings settings)
    : settings_(std::move(settings)), services_(std::make_unique<Services>(settings_)) {}

SandboxServer::~SandboxServer() {
    stop();
}

bool SandboxServer::start() {
    std::lock_guard lock(mutex_);
    if (server_) {
        return true;
    }
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    // One request a connection: stopping never waits for an idle kept-alive connection.
    server->set_keep_alive_max_count(1);
    server->set_payload_max_length(maximumBodyBytes);
    // The library's default also sets SO_REUSEPORT, which would let a second sandbox share a
    // port that is taken; keep only the quick rebinding after a stop.
    server->set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto route = [this](const httplib::Request& request, httplib::Response& response) {
        auto record = recordOf(request);
        auto reply = answer(record);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    };
    const std::string anyPath = ".*";
    server->Get(anyPath, route);
    server->Post(anyPath, route);
    server->Put(anyPath, route);
    server->Patch(anyPath, route);
    server->Delete(anyPath, route);

    int port = settings_.port == 0
                   ? server->bind_to_any_port(settings_.host)
                   : (server->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1);
    if (port <= 0) {
        return false;
    }
    port_ = port;
    auto* listening = server.get();
    thread_ = std::thread([listening] { listening->listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    while (!listening->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_ = std::move(server);
    return true;
}

void SandboxServer::stop() {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        server = std::move(server_);
        thread = std::move(thread_);
    }
    if (!server) {
        return;
    }
    // Unlocked: requests still being answered may ask for the base address.
    server->stop();
    thread.join();
    port_ = 0;
}

bool SandboxServer::isRunning() const {
    std::lock_guard lock(mutex_);
    return server_ != nullptr;
}

int SandboxServer::port() const {
    return port_;
}

std::string SandboxServer::baseURL() const {
    return "http://" + settings_.host + ":" + std::to_string(port());
}

std::vector<SandboxRequest> SandboxServer::requests() const {
    return services_->recorder.all();
}

std::vector<SandboxRequest> SandboxServer::requestsTo(const std::string& path) const {
    return services_->recorder.to(path);
}

void SandboxServer::clearRequests() {
    services_->recorder.clear();
}

std::size_t SandboxServer::speechSynthesisCount() const {
    return services_->speech.synthesizer().runCount();
}

std::optional<ServiceReply> SandboxServer::accessTokenProblem(const SandboxRequest& request) const {
    if (!settings_.accessToken) {
        return std::nullopt;
    }
    auto token = request.header("Authorization");
    if (!token) {
        return ServiceReply::serverError(401, "The request carries no access token.");
    }
    if (*token != *settings_.accessToken) {
        return ServiceReply::serverError(401, "The access token is not valid.");
    }
    return std::nullopt;
}

ServiceReply SandboxServer::answer(const SandboxRequest& request) {
    if (request.path == recordPath) {
        if (request.method == "DELETE") {
            services_->recorder.clear();
            return ServiceReply::text("", "text/plain", 204);
        }
        return ServiceReply::json(services_->recorder.toJSON());
    }
    auto answered = reply(request);
    auto recorded = request;
    recorded.status = answered.status;
    services_->recorder.add(std::move(recorded));
    return answered;
}

ServiceReply SandboxServer::reply(const SandboxRequest& request) {
    auto endpoint = endpointFor(request);
    if (!endpoint) {
        return ServiceReply::serverError(404, "Nothing is served at " + request.path + ".");
    }
    if (endpoint->method != request.method) {
        return ServiceReply::serverError(405,
                                         request.path + " answers " + endpoint->method + " only.");
    }
    if (endpoint->needsAccessToken) {
        if (auto problem = accessTokenProblem(request)) {
            return *problem;
        }
    }
    try {
        return endpoint->handler();
    } catch (const std::exception& exception) {
        return ServiceReply::serverError(500, exception.what());
    }
}

std::optional<SandboxServer::Endpoint> SandboxServer::endpointFor(const SandboxRequest& request) {
    auto& services = *services_;
    const auto& path = request.path;
    auto get = [](bool token, std::function<ServiceReply()> handler) {
        return Endpoint{"GET", token, std::move(handler)};
    };
    auto post = [](std::function<ServiceReply()> handler) {
        return Endpoint{"POST", false, std::move(handler)};
    };
    if (auto segment = configurationSegment(path)) {
        return get(false, [&, segment = *segment] {
            return services.backend.configuration(request, segment, baseURL());
        });
    }
    if (auto tile = MapTiles::addressOf(path)) {
        return get(false, [&, tile = *tile] { return services.mapTiles.tile(tile); });
    }
    const std::map<std::string, Endpoint> endpoints = {
        {"/v1/users/login", post([&] { return services.backend.login(request); })},
        {"/v1/data/Connection", post([&] { return services.backend.logRecord(request); })},
        {"/v4/route", get(true, [&] { return services.routing.route(request); })},
        {"/v5/route", get(true, [&] { return services.routing.multiRoute(request); })},
        {"/v5/boundary", get(false, [&] { return services.routing.boundary(); })},
        {"/api/v1/suggest", get(true, [&] { return services.search.suggest(request); })},
        {"/api/v1/findAddressCandidates",
         get(true, [&] { return services.search.addressCandidates(request); })},
        {"/api/v1/reverseGeocode",
         get(true, [&] { return services.search.reverseGeocode(request); })},
        {"/v1/tts", get(true, [&] { return services.speech.speak(request); })},
        {"/pointUpdates", post([&] { return services.tracking.pointUpdates(request); })},
        {"/routeUpdates", post([&] { return services.tracking.routeUpdates(request); })},
        {"/map-style.json",
         get(false, [&] { return services.mapStyle.style(request, baseURL()); })},
    };
    auto found = endpoints.find(path);
    if (found == endpoints.end()) {
        return std::nullopt;
    }
    return found->second;
}
