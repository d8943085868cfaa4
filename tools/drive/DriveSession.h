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

class DriveFrames;
class DriveHost;
class DriveWindow;
class NSError;
class Timer;
class ZVConfigurationResponse;
class ZVMultiRouteResponse;
class ZVRoute;
class ZVViewController;

// One navigation session, hosted the way an application hosts the kit: start the kit with the
// vehicle at the start, check that the trip has a route and warm the voice cache for it, then
// push the kit's navigation screen for the trip in a window and let it run the session (route
// requests, reroutes, panels, arrival). What the drive reports comes from the kit's
// notifications. After arrival the driver ends the session from the arrived panel (in a window,
// the real driver does). Everything runs on the main thread. The kit's deployment settings must
// already point at the services (DriveServices).
class DriveSession : public std::enable_shared_from_this<DriveSession> {
public:
    using EventHandler = std::function<void(const DriveEvent&)>;

    // Seconds between two progress reports.
    inline static constexpr double progressInterval = 5.0;
    // How long the trip's prompts may take to reach the audio cache before the screen is
    // pushed, so that the first prompt plays at once.
    inline static constexpr double preloadPatience = 10.0;
    // How long, after arrival, the speaker may take to finish its last prompts.
    inline static constexpr double speechPatience = 20.0;
    // How long the driver looks at the arrived panel before ending the session.
    inline static constexpr double readingTime = 1.0;
    // How long the screen may take to leave once the driver has ended the session.
    inline static constexpr double leavingPatience = 5.0;
    // What the host gives the screen to say.
    inline static const std::string proceedToRouteSpeech = "Proceed to the highlighted route.";
    inline static const std::string commencementSpeech = "Starting route guidance.";
    inline static const std::string arrivalSpeech = "You have arrived at your destination.";

    static std::shared_ptr<DriveSession> create(DriveOptions options,
                                                std::optional<std::string> accessToken,
                                                EventHandler onEvent);
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    // Runs the whole session on the main run loop, once, and gives how it ended. Afterwards the
    // window is gone, the location source is stopped and no telemetry is current.
    DriveOutcome run();

    // Every route the screen followed, the first one first.
    const std::vector<std::shared_ptr<ZVRoute>>& installedRoutes() const { return routes_; }
    // Every prompt handed to the speaker, in order.
    const std::vector<std::string>& spokenPrompts() const { return prompts_; }
    std::size_t rerouteCount() const { return reroutes_; }
    // The host's window with the screen, while the session runs.
    const std::shared_ptr<DriveHost>& host() const { return host_; }
    std::size_t framesWritten() const { return framesWritten_; }

private:
    DriveSession(DriveOptions options, std::optional<std::string> accessToken,
                 EventHandler onEvent);

    void start();
    void installPromptSpeaker();
    void reportSetup();
    void observeTheKit();
    void configurationLoaded(const std::shared_ptr<ZVConfigurationResponse>& response);
    void checkTrip();
    void tripAnswered(const std::shared_ptr<ZVMultiRouteResponse>& response);
    void preloadSpeech(const std::shared_ptr<ZVRoute>& route);
    void promptPreloaded(bool cached);
    void preloadEnded();
    void presentScreen();
    void openDisplays();
    void routeInstalled(const Notification& notification);
    void statusChanged(const Notification& notification);
    void rerouting();
    void arrive();
    void reportProgress();
    void promptHandedOver(const std::string& text);
    void report(DriveEventKind kind, std::string text);
    void finish(DriveOutcome outcome, std::optional<std::string> failure = std::nullopt);
    bool sessionIsOver();
    void waitForSpeaker() const;
    void endSession();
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

    bool preloading_ = false;
    std::size_t preloadsOutstanding_ = 0;
    std::size_t preloadsFailed_ = 0;
    std::shared_ptr<Timer> preloadTimer_;

    std::shared_ptr<DriveHost> host_;
    std::shared_ptr<DriveFrames> frames_;
    std::size_t framesWritten_ = 0;
    std::shared_ptr<DriveWindow> window_;
};
