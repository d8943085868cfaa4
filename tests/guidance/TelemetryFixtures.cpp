#include "tests/guidance/TelemetryFixtures.h"

#include <cmath>
#include <utility>

#include "core/ZelvanoKit.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSONValue.h"

namespace {

const std::string kPrefix = "ZVRouteTelemetry";
const std::string kSuffix = "Notification";

std::string shortName(const std::string& name) {
    return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

}  // namespace

CLLocationCoordinate2D north(CLLocationCoordinate2D from, double meters) {
    return {from.latitude + meters / kMetersPerDegreeLatitude, from.longitude};
}

CLLocationCoordinate2D east(CLLocationCoordinate2D from, double meters) {
    const double metersPerDegree =
        kMetersPerDegreeLatitude * std::cos(from.latitude * 3.141592653589793 / 180.0);
    return {from.latitude, from.longitude + meters / metersPerDegree};
}

CLLocationCoordinate2D midpoint(CLLocationCoordinate2D a, CLLocationCoordinate2D b) {
    return {(a.latitude + b.latitude) / 2, (a.longitude + b.longitude) / 2};
}

std::shared_ptr<CLLocation> fixAt(CLLocationCoordinate2D coordinate, double horizontalAccuracy,
                                  double speed) {
    return std::make_shared<CLLocation>(coordinate, 0, horizontalAccuracy, -1, 0, speed,
                                        Date::now());
}

nlohmann::json routePoint(CLLocationCoordinate2D coordinate) {
    return {{"lat", coordinate.latitude}, {"lon", coordinate.longitude}};
}

nlohmann::json withTurn(nlohmann::json point, const std::string& streetFunction) {
    point["turn"] = {{"dir", "left"}, {"st", {{"name", "Main St"}, {"func", streetFunction}}}};
    return point;
}

nlohmann::json withPrompts(nlohmann::json point, std::vector<std::string> prompts) {
    point["say"] = std::move(prompts);
    return point;
}

nlohmann::json withTravelTime(nlohmann::json point, double seconds) {
    point["t"] = seconds;
    return point;
}

std::shared_ptr<ZVRoute> makeRoute(const std::vector<nlohmann::json>& points) {
    return std::make_shared<ZVRoute>(JSONValue(nlohmann::json{{"points", points}}));
}

CLLocationCoordinate2D linePoint(double index) {
    return {34.0 + index * kPointSpacingDegrees, -118.0};
}

std::vector<nlohmann::json> linePoints(int count) {
    std::vector<nlohmann::json> points;
    for (int index = 0; index < count; ++index) {
        points.push_back(routePoint(linePoint(index)));
    }
    return points;
}

double pointSpacingMeters() {
    return CLGreatCircleDistance(linePoint(0), linePoint(1));
}

TelemetryEvents::TelemetryEvents() {
    for (const auto* name :
         {&ZVRouteTelemetryInitializedNotification, &ZVRouteTelemetryStartedNotification,
          &ZVRouteTelemetryOffRouteNotification, &ZVRouteTelemetryProceedingToRouteNotification,
          &ZVRouteTelemetryReroutingNotification, &ZVRouteTelemetryConcludedNotification,
          &ZVRouteTelemetryCurrentPointChangeNotification,
          &ZVRouteTelemetryNextTurnChangeNotification, &ZVRouteTelemetryReleasedNotification}) {
        observations_.push_back(NotificationCenter::defaultCenter().addObserver(
            *name, nullptr, [this](const Notification& notification) {
                std::string event = shortName(notification.name);
                const auto* from = notification.userInfoValue<std::int64_t>(
                    ZVRouteTelemetryUserInfoFromPointIndex);
                const auto* to =
                    notification.userInfoValue<std::int64_t>(ZVRouteTelemetryUserInfoToPointIndex);
                const auto* turn = notification.userInfoValue<std::int64_t>(
                    ZVRouteTelemetryUserInfoTurnPointIndex);
                if (from != nullptr && to != nullptr) {
                    event += " " + std::to_string(*from) + "->" + std::to_string(*to);
                }
                if (turn != nullptr) {
                    event += " " + std::to_string(*turn);
                }
                events_.push_back(event);
            }));
    }
}

TelemetryEvents::~TelemetryEvents() {
    for (auto token : observations_) {
        NotificationCenter::defaultCenter().removeObserver(token);
    }
}

void TelemetryEvents::preloadAudio(const ZVRoute& route) {
    events_.push_back("preload " + route.id());
}

void TelemetryEvents::say(const std::string& text) {
    events_.push_back("say " + text);
}

std::vector<std::string> TelemetryEvents::take() {
    return std::exchange(events_, {});
}

void TelemetryTest::SetUp() {
    ZelvanoKit::resetForTesting();
    ZelvanoKit::setLocationManager(source);
    ZVRouteTelemetry::setSpeaker(events);
}

void TelemetryTest::TearDown() {
    telemetry.reset();
    ZVRouteTelemetry::setSpeaker(nullptr);
    ZelvanoKit::resetForTesting();
}

void TelemetryTest::follow(const std::vector<nlohmann::json>& points) {
    telemetry = ZVRouteTelemetry::create(makeRoute(points));
    events->take();
}

Events TelemetryTest::drive(CLLocationCoordinate2D coordinate, double accuracy, double speed) {
    source->deliver(fixAt(coordinate, accuracy, speed));
    return events->take();
}

void TelemetryTest::driveTo(std::int64_t index) {
    for (std::int64_t segment = 1; segment <= index; ++segment) {
        const auto& points = telemetry->route()->points();
        drive(midpoint(points[segment - 1]->coordinate(), points[segment]->coordinate()));
    }
    events->take();
}
