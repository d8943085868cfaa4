#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetrySpeaker.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Notification.h"

class ZVRoute;
class ZVRouteTelemetry;

// A location source whose fix the test sets; it counts starts and stops.
class TestLocationSource : public ZVLocationManager {
public:
    std::shared_ptr<CLLocation> location() const override { return location_; }
    void setLocation(std::shared_ptr<CLLocation> location) { location_ = std::move(location); }
    // Sets the fix and posts it as a source does.
    void report(CLLocationCoordinate2D coordinate);

    bool allowsBackgroundLocationUpdates() const override { return allowsBackground_; }
    void setAllowsBackgroundLocationUpdates(bool allows) override { allowsBackground_ = allows; }
    void start() override { ++starts; }
    void stop() override { ++stops; }

    int starts = 0;
    int stops = 0;

private:
    std::shared_ptr<CLLocation> location_;
    bool allowsBackground_ = false;
};

// Telemetries made in tests speak and preload nothing.
class SilentSpeaker : public ZVRouteTelemetrySpeaker {
public:
    void preloadAudio(const ZVRoute&) override {}
    void say(const std::string&) override {}
};

// Routes due north along one meridian, a thousandth of a degree (about 111 m) between points,
// each point 60 s of travel; `turns` puts a turn's JSON on points by index.
class MeridianRoute {
public:
    static constexpr double startLatitude = 36.7;
    static constexpr double longitude = -119.8;
    static constexpr double step = 0.001;

    // On the route at a fractional point index (2.5: halfway from point 2 to point 3).
    static CLLocationCoordinate2D at(double index) {
        return {startLatitude + step * index, longitude};
    }
    // Metres between neighbouring points, as the kit's great-circle helpers measure them.
    static double segmentLength();

    static nlohmann::json json(int pointCount, const std::map<int, nlohmann::json>& turns = {},
                               std::optional<double> distanceInMiles = std::nullopt);
    static std::shared_ptr<ZVRoute> route(int pointCount,
                                          const std::map<int, nlohmann::json>& turns = {},
                                          std::optional<double> distanceInMiles = std::nullopt);
};

// Location notifications a live display hears, and whether it takes each as a fix to show: only
// a CLLocation away from 0 latitude and 0 longitude.
struct LocationNotificationCase {
    const char* what;
    UserInfo userInfo;
    bool shown;
};
std::vector<LocationNotificationCase> locationNotificationCases();

// The kit's fonts, a test location source in ZelvanoKit::locationManager() and silent telemetries;
// everything is put back afterwards.
class InterfaceTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A telemetry for the route, made the current one.
    std::shared_ptr<ZVRouteTelemetry> runTelemetry(std::shared_ptr<ZVRoute> route);
    // Reports fixes in the middle of each segment up to the one that ends at `index`, so that the
    // telemetry's current point becomes `index`, then reports the final position (a fractional
    // point index at or before `index`).
    void driveTo(int index, double finalPosition);

    std::shared_ptr<TestLocationSource> source = std::make_shared<TestLocationSource>();
};
