#include "tools/drive/DriveSession.h"

#include <cstdio>
#include <set>
#include <utility>

#include "core/ZVConfiguration.h"
#include "core/ZVDisplayText.h"
#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVVoiceSynthesis.h"
#include "interface/ZVArrivedViewController.h"
#include "interface/ZVButton.h"
#include "interface/ZVViewController.h"
#include "platform/avfoundation/AVAudioPlayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "routing/ZVMultiRouteRequest.h"
#include "routing/ZVNavigation.h"
#include "tools/drive/DriveFrames.h"
#include "tools/drive/DriveHost.h"
#include "tools/drive/DrivePromptSpeaker.h"
#include "tools/drive/DriveWindow.h"

namespace {

// The turn banner's rounding of distances in feet.
constexpr double kFeetStep = 25.0;
// Runs the main loop until the condition holds or the time is up. The loop's own time-out is
// not enough: while the display pass has frames due all the time, it never runs out of work.
bool runFor(const std::function<bool()>& condition, RunLoop::Seconds limit) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
    RunLoop::main().runUntil([&] { return condition() || std::chrono::steady_clock::now() >= end; },
                             limit);
    return condition();
}

// A driver in front of the window may look at the arrived panel as long as they like.
constexpr double kDriverPatience = 24 * 3600.0;
// Enough of a service's error text to tell what went wrong.
constexpr std::size_t kLongestErrorText = 300;

std::string text(CLLocationCoordinate2D coordinate) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f,%.6f", coordinate.latitude, coordinate.longitude);
    return buffer;
}

// The service's own words when the error carries its error object, else the error's description.
std::string explain(const NSError& error) {
    auto description = error.localizedDescription();
    auto body = JSONValue::parse(description)["error"];
    auto details = body["details"].array();
    if (!details.empty() && details.front().string()) {
        return *details.front().string();
    }
    if (auto message = body["message"].string()) {
        return *message;
    }
    if (description.size() > kLongestErrorText) {
        description = description.substr(0, kLongestErrorText) + "...";
    }
    return description;
}

// Every distinct prompt text of the route, in route order.
std::vector<std::string> promptTexts(const ZVRoute& route) {
    std::vector<std::string> texts;
    std::set<std::string> seen;
    for (const auto& point : route.points()) {
        for (const auto& prompt : point->say().value_or(std::vector<std::string>{})) {
            if (seen.insert(prompt).second) {
                texts.push_back(prompt);
            }
        }
    }
    return texts;
}

std::size_t turnCount(const ZVRoute& route) {
    std::size_t turns = 0;
    for (const auto& point : route.points()) {
        const auto& turn = point->turn();
        if (turn && turn->direction() != ZVTurn::ZVTurnDirection::forward &&
            turn->direction() != ZVTurn::ZVTurnDirection::unknown) {
            ++turns;
        }
    }
    return turns;
}

std::string summary(const ZVRoute& route) {
    std::string line;
    if (auto miles = route.totalDistanceInMiles()) {
        line += stringWithDistance(*miles / MilesPerMeter, kFeetStep) + ", ";
    }
    if (auto minutes = route.totalDurationInMinutes()) {
        line += "about " + toString(*minutes * 60.0) + ", ";
    }
    return line + std::to_string(route.points().size()) + " points, " +
           std::to_string(turnCount(route)) + " turns";
}

std::string statusText(const std::string& notificationName) {
    if (notificationName == ZVRouteTelemetryStartedNotification) {
        return "started";
    }
    if (notificationName == ZVRouteTelemetryOffRouteNotification) {
        return "off the route";
    }
    if (notificationName == ZVRouteTelemetryProceedingToRouteNotification) {
        return "proceeding to the route";
    }
    if (notificationName == ZVRouteTelemetryReroutingNotification) {
        return "rerouting";
    }
    return "concluded";
}

std::string audioText() {
    const auto sink = AVAudioPlayer::audioSink();
    if (sink == AVAudioPlayer::nullAudioSink) {
        return "audio: no output device, prompts play silently";
    }
    return "audio: " + sink;
}

}  // namespace

std::shared_ptr<DriveSession> DriveSession::create(DriveOptions options,
                                                   std::optional<std::string> accessToken,
                                                   EventHandler onEvent) {
    return std::shared_ptr<DriveSession>(
        new DriveSession(std::move(options), std::move(accessToken), std::move(onEvent)));
}

DriveSession::DriveSession(DriveOptions options, std::optional<std::string> accessToken,
                           EventHandler onEvent)
    : options_(std::move(options)),
      accessToken_(std::move(accessToken)),
      onEvent_(std::move(onEvent)) {}

DriveSession::~DriveSession() {
    for (auto token : observations_) {
        NotificationCenter::defaultCenter().removeObserver(token);
    }
}

DriveOutcome DriveSession::run() {
    startTime_ = std::chrono::steady_clock::now();
    start();
    const bool ended =
        runFor([this] { return sessionIsOver(); }, RunLoop::Seconds(options_.timeout));
    if (!ended) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.0f", options_.timeout);
        finish(DriveOutcome::timedOut,
               "no arrival within " + std::string(limit) + " s (" + phase_ + ")");
    }
    if (*outcome_ == DriveOutcome::concluded) {
        waitForSpeaker();
        endSession();
    }
    tearDown();
    return *outcome_;
}

void DriveSession::start() {
    installPromptSpeaker();
    // Set before start-up, so that the simulated vehicle starts with them.
    ZelvanoKit::setSimulatedCitySpeed(options_.speed);
    ZelvanoKit::setSimulatedHighwaySpeed(options_.speed);
    ZelvanoKit::initialize(
        accessToken_, options_.followDevice ? std::nullopt
                                            : std::optional<CLLocationCoordinate2D>(options_.from));
    reportSetup();
    observeTheKit();
    std::weak_ptr<DriveSession> weakSelf = weak_from_this();
    progressTimer_ = Timer::scheduledTimer(progressInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) {
            self->reportProgress();
        }
    });
    phase_ = "waiting for the kit's configuration";
    ZVConfiguration::get([weakSelf](std::shared_ptr<ZVConfigurationResponse> response) {
        if (auto self = weakSelf.lock()) {
            self->onMainThread(
                [response](DriveSession& session) { session.configurationLoaded(response); });
        }
    });
}

void DriveSession::installPromptSpeaker() {
    std::weak_ptr<DriveSession> weakSelf = weak_from_this();
    auto speaker = std::make_shared<DrivePromptSpeaker>([weakSelf](const std::string& prompt) {
        if (auto self = weakSelf.lock()) {
            self->promptHandedOver(prompt);
        }
    });
    ZVRouteTelemetry::setSpeaker(std::move(speaker));
}

void DriveSession::reportSetup() {
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.1f", options_.speed);
    report(DriveEventKind::setup,
           options_.followDevice
               ? "vehicle: the device's position from gpsd"
               : "vehicle: simulated, at " + text(options_.from) + ", " + speed + " m/s");
    report(DriveEventKind::setup, audioText());
    if (!ZVVoiceSynthesis::enabled()) {
        report(DriveEventKind::setup,
               "speech: switched off (user default " + ZVVoiceSynthesisEnabled + ")");
    }
}

// The screen runs the session; the drive only listens to what the kit announces.
void DriveSession::observeTheKit() {
    std::weak_ptr<DriveSession> weakSelf = weak_from_this();
    auto& center = NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(ZVRouteTelemetryInitializedNotification, nullptr,
                                               [weakSelf](const Notification& posted) {
                                                   if (auto self = weakSelf.lock()) {
                                                       self->routeInstalled(posted);
                                                   }
                                               }));
    for (const auto* name :
         {&ZVRouteTelemetryStartedNotification, &ZVRouteTelemetryOffRouteNotification,
          &ZVRouteTelemetryProceedingToRouteNotification, &ZVRouteTelemetryReroutingNotification,
          &ZVRouteTelemetryConcludedNotification}) {
        observations_.push_back(
            center.addObserver(*name, nullptr, [weakSelf](const Notification& posted) {
                if (auto self = weakSelf.lock()) {
                    self->statusChanged(posted);
                }
            }));
    }
}

void DriveSession::configurationLoaded(const std::shared_ptr<ZVConfigurationResponse>& response) {
    if (outcome_) {
        return;
    }
    if (!response || response->error()) {
        finish(DriveOutcome::servicesUnreachable,
               "the backend gave no configuration: " + (response && response->error()
                                                            ? explain(*response->error())
                                                            : std::string("no answer")));
        return;
    }
    checkTrip();
}

// A host asks whether the trip has a route before it offers guidance, and says why not.
void DriveSession::checkTrip() {
    phase_ = "checking the trip";
    auto request = std::make_shared<ZVMultiRouteRequest>(
        std::vector<CLLocationCoordinate2D>{options_.from, options_.to});
    std::weak_ptr<DriveSession> weakSelf = weak_from_this();
    ZVNavigation::route(request, [weakSelf](std::shared_ptr<ZVMultiRouteResponse> response) {
        if (auto self = weakSelf.lock()) {
            self->tripAnswered(response);
        }
    });
}

void DriveSession::tripAnswered(const std::shared_ptr<ZVMultiRouteResponse>& response) {
    if (outcome_) {
        return;
    }
    const auto multiRoute = response ? response->multiRoute() : nullptr;
    if (multiRoute && !multiRoute->routeSegments().empty()) {
        preloadSpeech(multiRoute->routeSegments().front());
        return;
    }
    const auto error = response ? response->error() : std::nullopt;
    if (error && error->domain() == NSURLErrorDomain && error->code() == NSURLErrorBadURL) {
        finish(DriveOutcome::servicesUnreachable,
               "the kit's configuration gives no usable routing service address");
    } else if (error && error->domain() == NSURLErrorDomain) {
        finish(DriveOutcome::servicesUnreachable,
               "the routing service cannot be reached: " + explain(*error));
    } else if (error) {
        finish(DriveOutcome::noRoute, "no route to " + text(options_.to) + ": " + explain(*error));
    } else {
        finish(DriveOutcome::noRoute, "the routing service answered without a route");
    }
}

// The trip's prompts and the screen's own texts, into the audio cache before the screen starts.
void DriveSession::preloadSpeech(const std::shared_ptr<ZVRoute>& route) {
    auto texts = promptTexts(*route);
    for (const auto* speech : {&proceedToRouteSpeech, &commencementSpeech, &arrivalSpeech}) {
        texts.push_back(*speech);
    }
    if (!ZVVoiceSynthesis::enabled()) {
        presentScreen();
        return;
    }
    phase_ = "waiting for the route's prompts";
    preloading_ = true;
    preloadsOutstanding_ = texts.size();
    preloadsFailed_ = 0;
    std::weak_ptr<DriveSession> weakSelf = weak_from_this();
    preloadTimer_ = Timer::scheduledTimer(preloadPatience, false, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) {
            self->preloadEnded();
        }
    });
    for (const auto& prompt : texts) {
        // Preloads report on the speaker's workers, or at once when the audio is cached.
        ZVVoiceSynthesis::shared()->preload(prompt, [weakSelf](ZVVoiceSynthesisResponseCode code) {
            const bool cached = code == ZVVoiceSynthesisResponseCode::preloaded ||
                                code == ZVVoiceSynthesisResponseCode::alreadyPreloaded;
            if (auto self = weakSelf.lock()) {
                self->onMainThread(
                    [cached](DriveSession& session) { session.promptPreloaded(cached); });
            }
        });
    }
}

void DriveSession::promptPreloaded(bool cached) {
    if (!preloading_) {
        return;
    }
    preloadsFailed_ += cached ? 0 : 1;
    if (--preloadsOutstanding_ == 0) {
        preloadEnded();
    }
}

void DriveSession::preloadEnded() {
    if (!preloading_ || outcome_) {
        return;
    }
    preloading_ = false;
    preloadTimer_->invalidate();
    if (preloadsFailed_ > 0 || preloadsOutstanding_ > 0) {
        report(DriveEventKind::route,
               std::to_string(preloadsFailed_ + preloadsOutstanding_) +
                   " prompts are not in the audio cache; they are fetched when spoken");
    }
    presentScreen();
}

void DriveSession::presentScreen() {
    host_ = std::make_shared<DriveHost>();
    auto screen = host_->makeScreen();
    if (!screen) {
        finish(DriveOutcome::servicesUnreachable, "the drive's interface file cannot be read");
        return;
    }
    screen->setOrigin(options_.from);
    screen->setDestination(options_.to);
    screen->setProceedToRouteSpeech(proceedToRouteSpeech);
    screen->setCommencementSpeech(commencementSpeech);
    screen->setArrivalSpeech(arrivalSpeech);
    screen->setDestinationAddress(text(options_.to));
    screen->setShowMakeWrongTurnButton(true);
    phase_ = "waiting for a route";
    report(DriveEventKind::route, "requesting " + text(options_.from) + " to " + text(options_.to));
    host_->push(std::move(screen));
    openDisplays();
}

void DriveSession::openDisplays() {
    if (options_.framesDirectory) {
        frames_ = DriveFrames::start(*options_.framesDirectory, host_);
    }
    if (options_.window) {
        std::string problem;
        window_ = DriveWindow::open(host_, problem);
        if (!window_) {
            report(DriveEventKind::setup, problem + "; the drive goes on without it");
        }
    }
}

void DriveSession::routeInstalled(const Notification& notification) {
    const auto telemetry = ZVRouteTelemetry::postedBy(notification);
    if (outcome_ || !telemetry || !telemetry->route()) {
        return;
    }
    const auto& route = telemetry->route();
    report(DriveEventKind::route, "received: " + summary(*route));
    report(DriveEventKind::route, "following route " + route->id());
    routes_.push_back(route);
    phase_ = "following the route";
}

void DriveSession::statusChanged(const Notification& notification) {
    const auto telemetry = ZVRouteTelemetry::postedBy(notification);
    if (outcome_ || !telemetry || telemetry != ZelvanoKit::currentRouteTelemetry()) {
        return;
    }
    report(DriveEventKind::status, statusText(notification.name));
    if (notification.name == ZVRouteTelemetryReroutingNotification) {
        rerouting();
    } else if (notification.name == ZVRouteTelemetryConcludedNotification) {
        arrive();
    }
}

// The screen asks for the new route from the fix the source holds now.
void DriveSession::rerouting() {
    ++reroutes_;
    const auto location = ZelvanoKit::currentLocation();
    const auto origin = location ? location->coordinate() : options_.from;
    report(DriveEventKind::reroute,
           "left the route; new route " + std::to_string(reroutes_) + " from " + text(origin));
    report(DriveEventKind::route, "requesting " + text(origin) + " to " + text(options_.to));
    phase_ = "waiting for a route";
}

void DriveSession::arrive() {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", elapsed());
    report(DriveEventKind::arrival, "arrived at " + text(options_.to) + " after " + seconds +
                                        " s, " + std::to_string(reroutes_) + " reroutes");
    finish(DriveOutcome::concluded);
}

void DriveSession::reportProgress() {
    const auto telemetry = ZelvanoKit::currentRouteTelemetry();
    if (outcome_ || !telemetry || !telemetry->hasCurrentPoint() ||
        telemetry->status() == ZVRouteTelemetryStatus::initial || isFinal(telemetry->status())) {
        return;
    }
    const auto remaining = telemetry->remainingDistanceToPoint(telemetry->pointCount() - 1);
    if (!remaining) {
        return;
    }
    auto line = toString(telemetry->remainingTravelTime()) + " and " +
                stringWithDistance(*remaining, kFeetStep) + " to go";
    if (auto next = telemetry->indexOfNextPointWithTurn()) {
        const auto& turn = telemetry->route()->points()[static_cast<std::size_t>(*next)]->turn();
        auto toTurn = telemetry->remainingDistanceToPoint(*next);
        if (turn && turn->instruction() && toTurn) {
            line +=
                "; next: " + *turn->instruction() + " in " + stringWithDistance(*toTurn, kFeetStep);
        }
    }
    report(DriveEventKind::progress, line);
}

void DriveSession::promptHandedOver(const std::string& prompt) {
    prompts_.push_back(prompt);
    report(DriveEventKind::prompt, prompt);
}

void DriveSession::report(DriveEventKind kind, std::string line) {
    if (onEvent_) {
        onEvent_(DriveEvent{kind, elapsed(), std::move(line)});
    }
}

void DriveSession::finish(DriveOutcome outcome, std::optional<std::string> failure) {
    if (outcome_) {
        return;
    }
    outcome_ = outcome;
    if (failure) {
        report(DriveEventKind::failure, std::move(*failure));
    }
}

bool DriveSession::sessionIsOver() {
    if (!outcome_ && host_ && host_->screenHasLeft()) {
        finish(DriveOutcome::endedByDriver, "the driver ended the session before arrival");
    }
    if (!outcome_ && window_ && window_->isClosed()) {
        finish(DriveOutcome::endedByDriver, "the window was closed before arrival");
    }
    return outcome_.has_value();
}

void DriveSession::waitForSpeaker() const {
    const auto speaker = ZVVoiceSynthesis::shared();
    runFor(
        [speaker] {
            return speaker->speakingState() == ZVVoiceSynthesisSpeakingState::notSpeaking &&
                   speaker->queue().empty();
        },
        RunLoop::Seconds(speechPatience));
}

// In a window the driver ends the session; otherwise the drive presses End Navigation itself.
void DriveSession::endSession() {
    if (!host_) {
        return;
    }
    if (window_) {
        phase_ = "waiting for the driver";
        runFor([this] { return host_->screenHasLeft() || window_->isClosed(); },
               RunLoop::Seconds(kDriverPatience));
        return;
    }
    // The driver reads the panel before pressing its button.
    runFor([] { return false; }, RunLoop::Seconds(readingTime));
    for (const auto& panel : host_->shownPanels()) {
        auto arrived = std::dynamic_pointer_cast<ZVArrivedViewController>(panel);
        if (!arrived) {
            continue;
        }
        for (const auto& subview : arrived->contentView()->subviews()) {
            if (std::dynamic_pointer_cast<ZVButton>(subview)) {
                host_->tap(*subview);
            }
        }
    }
    runFor([this] { return host_->screenHasLeft(); }, RunLoop::Seconds(leavingPatience));
}

void DriveSession::tearDown() {
    if (progressTimer_) {
        progressTimer_->invalidate();
    }
    if (preloadTimer_) {
        preloadTimer_->invalidate();
    }
    window_.reset();
    if (frames_) {
        framesWritten_ = frames_->written();
    }
    frames_.reset();
    host_.reset();
    // The panels' fades end, and with them the last holds on the screen.
    runFor([] { return false; }, RunLoop::Seconds(ZVOverlayViewController::animationDuration * 2));
    for (auto token : observations_) {
        NotificationCenter::defaultCenter().removeObserver(token);
    }
    observations_.clear();
    ZelvanoKit::setCurrentRouteTelemetry(nullptr);
    if (const auto source = ZelvanoKit::locationManager()) {
        source->stop();
    }
    ZVRouteTelemetry::setSpeaker(nullptr);
}

void DriveSession::onMainThread(std::function<void(DriveSession&)> work) {
    std::weak_ptr<DriveSession> weakSelf = weak_from_this();
    DispatchQueue::main().async([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock()) {
            work(*self);
        }
    });
}

double DriveSession::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime_).count();
}
