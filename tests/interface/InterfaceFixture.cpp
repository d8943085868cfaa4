#include "tests/interface/InterfaceFixture.h"

#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/JSONValue.h"
#include "routing/ZVRoute.h"
#include "tests/drawing/KitArtwork.h"

void TestLocationSource::report(CLLocationCoordinate2D coordinate) {
    location_ = std::make_shared<CLLocation>(coordinate.latitude, coordinate.longitude);
    postLocation(location_);
}

double MeridianRoute::segmentLength() {
    return distance(CLLocation(at(0).latitude, at(0).longitude), at(1));
}

nlohmann::json MeridianRoute::json(int pointCount, const std::map<int, nlohmann::json>& turns,
                                   std::optional<double> distanceInMiles) {
    nlohmann::json points = nlohmann::json::array();
    for (int index = 0; index < pointCount; ++index) {
        nlohmann::json point = {
            {"lat", at(index).latitude}, {"lon", at(index).longitude}, {"t", 60}};
        if (auto turn = turns.find(index); turn != turns.end()) {
            point["turn"] = turn->second;
        }
        points.push_back(point);
    }
    nlohmann::json route = {{"points", points}};
    if (distanceInMiles) {
        route["distance"] = *distanceInMiles;
    }
    return route;
}

std::shared_ptr<ZVRoute> MeridianRoute::route(int pointCount,
                                              const std::map<int, nlohmann::json>& turns,
                                              std::optional<double> distanceInMiles) {
    return std::make_shared<ZVRoute>(JSONValue(json(pointCount, turns, distanceInMiles)));
}

std::vector<LocationNotificationCase> locationNotificationCases() {
    return {
        {"latitude 0",
         {{ZVLocationManagerUserInfoLocationKey, std::make_shared<CLLocation>(0, 5)}},
         false},
        {"longitude 0",
         {{ZVLocationManagerUserInfoLocationKey, std::make_shared<CLLocation>(36.7, 0)}},
         false},
        {"no user info", {}, false},
        {"a number instead of a fix", {{ZVLocationManagerUserInfoLocationKey, 36.7}}, false},
        {"a text instead of a fix",
         {{ZVLocationManagerUserInfoLocationKey, std::string("36,-119")}},
         false},
        {"a null fix",
         {{ZVLocationManagerUserInfoLocationKey, std::shared_ptr<CLLocation>()}},
         false},
        {"a fix",
         {{ZVLocationManagerUserInfoLocationKey, std::make_shared<CLLocation>(36.7, -119.8)}},
         true},
    };
}

void InterfaceTest::SetUp() {
    KitArtwork::useKitFonts();
    ZelvanoKit::setLocationManager(source);
    ZVRouteTelemetry::setSpeaker(std::make_shared<SilentSpeaker>());
}

void InterfaceTest::TearDown() {
    ZelvanoKit::setCurrentRouteTelemetry(nullptr);
    ZelvanoKit::setLocationManager(nullptr);
    ZVRouteTelemetry::setSpeaker(nullptr);
}

std::shared_ptr<ZVRouteTelemetry> InterfaceTest::runTelemetry(std::shared_ptr<ZVRoute> route) {
    auto telemetry = ZVRouteTelemetry::create(std::move(route));
    ZelvanoKit::setCurrentRouteTelemetry(telemetry);
    return telemetry;
}

void InterfaceTest::driveTo(int index, double finalPosition) {
    for (int segmentEnd = 1; segmentEnd <= index; ++segmentEnd) {
        source->report(MeridianRoute::at(segmentEnd - 0.5));
    }
    source->report(MeridianRoute::at(finalPosition));
}
