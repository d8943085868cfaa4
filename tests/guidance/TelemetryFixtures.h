#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVRouteTelemetrySpeaker.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/NotificationCenter.h"
#include "routing/ZVRoute.h"

// Metres per degree of latitude on the platform's sphere.
inline constexpr double kMetersPerDegreeLatitude = 6378137.0 * 3.141592653589793 / 180.0;

CLLocationCoordinate2D north(CLLocationCoordinate2D from, double meters);
CLLocationCoordinate2D east(CLLocationCoordinate2D from, double meters);
CLLocationCoordinate2D midpoint(CLLocationCoordinate2D a, CLLocationCoordinate2D b);

// A fix as a device would report it.
std::shared_ptr<CLLocation> fixAt(CLLocationCoordinate2D coordinate, double horizontalAccuracy = 5,
                                  double speed = 10);

// One route point's JSON.
nlohmann::json routePoint(CLLocationCoordinate2D coordinate);
// A turn onto a street of the given function word ("highway", "arterial", ...).
nlohmann::json withTurn(nlohmann::json point, const std::string& streetFunction = "arterial");
nlohmann::json withPrompts(nlohmann::json point, std::vector<std::string> prompts);
nlohmann::json withTravelTime(nlohmann::json point, double seconds);
std::shared_ptr<ZVRoute> makeRoute(const std::vector<nlohmann::json>& points);

// Points northward from (34, -118), 2^-10 degrees of latitude apart (about 109 m): dyadic
// coordinates keep the distances of the tests exact.
inline constexpr double kPointSpacingDegrees = 1.0 / 1024.0;
CLLocationCoordinate2D linePoint(double index);
std::vector<nlohmann::json> linePoints(int count);
double pointSpacingMeters();

// A location source that posts the fixes it is given, as the kit's sources do.
class TestLocationSource : public ZVLocationManager {
public:
    std::shared_ptr<CLLocation> location() const override { return location_; }
    void deliver(const std::shared_ptr<CLLocation>& fix) {
        location_ = fix;
        postLocation(fix);
    }

private:
    std::shared_ptr<CLLocation> location_;
};

// The order in which a telemetry posts and speaks: "Started", "CurrentPointChange 0->1",
// "NextTurnChange 3", "say Turn left", "preload <route id>".
class TelemetryEvents : public ZVRouteTelemetrySpeaker {
public:
    TelemetryEvents();
    ~TelemetryEvents() override;

    void preloadAudio(const ZVRoute& route) override;
    void say(const std::string& text) override;

    std::vector<std::string> take();
    const std::vector<std::string>& all() const { return events_; }

private:
    std::vector<std::string> events_;
    std::vector<NotificationCenter::Token> observations_;
};

using Events = std::vector<std::string>;

// A telemetry fed by a test source that is the facade's active source, speaking to an event log.
class TelemetryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void follow(const std::vector<nlohmann::json>& points);
    // Delivers one fix and gives what the telemetry posted and spoke meanwhile.
    Events drive(CLLocationCoordinate2D coordinate, double accuracy = 5, double speed = 10);
    // From a new telemetry, one fix in the middle of each segment up to the one ending at index.
    void driveTo(std::int64_t index);

    std::shared_ptr<TestLocationSource> source = std::make_shared<TestLocationSource>();
    std::shared_ptr<TelemetryEvents> events = std::make_shared<TelemetryEvents>();
    std::shared_ptr<ZVRouteTelemetry> telemetry;
};
