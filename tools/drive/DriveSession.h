#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/drive/DriveEvent.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveOutcome.h"

class NSError;
class Timer;
class ZVConfigurationResponse;
class ZVMultiRouteResponse;
class ZVRoute;
class ZVRouteTelemetry;

// One navigation session, driven the way the kit's navigation screen drives it: start the kit
// with the vehicle at the start, request a multi-route to the destination, install its first
// segment with a route telemetry, request a new route from the vehicle's position whenever the
// telemetry says it is rerouting, and end when it concludes. Everything runs on the main thread;
// every step is reported as an event. The kit's deployment settings must already point at the
// services (DriveServices).
class DriveSession : public std::enable_shared_from_this<DriveSession> {
public:
    using EventHandler = std::function<void(const DriveEvent&)>;

    // Seconds between two progress reports.
    inline static constexpr double progressInterval = 5.0;
    // How long a new route waits for its prompts to reach the audio cache before it is followed,
    // so that the first prompt plays at once.
    inline static constexpr double preloadPatience = 10.0;
    // How long, after arrival, the speaker may take to finish its last prompts.
    inline static constexpr double speechPatience = 20.0;

    static std::shared_ptr<DriveSession> create(DriveOptions options,
                                                std::optional<std::string> accessToken,
                                                EventHandler onEvent);
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    // Runs the whole session on the main run loop, once, and gives how it ended. Afterwards the
    // location source is stopped and no telemetry is current.
    DriveOutcome run();

    // Every route followed, the first one first.
    const std::vector<std::shared_ptr<ZVRoute>>& installedRoutes() const { return routes_; }
    // Every prompt handed to the speaker, in order.
    const std::vector<std::string>& spokenPrompts() const { return prompts_; }
    std::size_t rerouteCount() const { return reroutes_; }

private:
    DriveSession(DriveOptions options, std::optional<std::string> accessToken,
                 EventHandler onEvent);

    void start();
    void installPromptSpeaker();
    void reportSetup();
    void configurationLoaded(const std::shared_ptr<ZVConfigurationResponse>& response);
    void requestRoute(CLLocationCoordinate2D origin);
    void routeAnswered(const std::shared_ptr<ZVMultiRouteResponse>& response);
    void routeReceived(std::shared_ptr<ZVRoute> route);
    void preloadPrompts(std::shared_ptr<ZVRoute> route);
    void promptPreloaded(std::uint64_t generation, bool cached);
    void preloadEnded(std::uint64_t generation);
    void install(std::shared_ptr<ZVRoute> route);
    void observe(const std::shared_ptr<ZVRouteTelemetry>& telemetry);
    void stopObserving();
    void statusChanged(const Notification& notification);
    void reroute();
    void arrive();
    void reportProgress();
    void promptHandedOver(const std::string& text);
    void report(DriveEventKind kind, std::string text);
    void finish(DriveOutcome outcome, std::optional<std::string> failure = std::nullopt);
    void waitForSpeaker() const;
    void tearDown();
    // Runs the work on the main thread later, unless the session is gone by then.
    void onMainThread(std::function<void(DriveSession&)> work);
    double elapsed() const;

    DriveOptions options_;
    std::optional<std::string> accessToken_;
    EventHandler onEvent_;
    std::chrono::steady_clock::time_point startTime_;
    std::optional<DriveOutcome> outcome_;
    // What the drive is doing, for the time-out's message.
    std::string phase_;

    std::vector<std::shared_ptr<ZVRoute>> routes_;
    std::vector<std::string> prompts_;
    std::size_t reroutes_ = 0;
    std::vector<NotificationCenter::Token> observations_;
    std::shared_ptr<Timer> progressTimer_;

    // The route waiting for its prompts' audio; a new route request outdates it.
    std::shared_ptr<ZVRoute> pendingRoute_;
    std::uint64_t preloadGeneration_ = 0;
    std::size_t preloadsOutstanding_ = 0;
    std::size_t preloadsFailed_ = 0;
    std::shared_ptr<Timer> preloadTimer_;
};
