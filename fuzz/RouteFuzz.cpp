// Route and multi-route answers decoded as the routing service delivers them, every route then
// followed by a route telemetry through a few fixes along it, off it and at its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ZelvanoKit.h"
#include "fuzz/FuzzExchange.h"
#include "guidance/ZVLocationManager.h"
#include "guidance/ZVRouteTelemetry.h"
#include "guidance/ZVRouteTelemetrySpeaker.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/RunLoop.h"
#include "routing/ZVMultiRouteResponse.h"
#include "routing/ZVRouteResponse.h"

namespace {

// Prompts are neither preloaded nor spoken: that would reach for the speech service.
class SilentSpeaker : public ZVRouteTelemetrySpeaker {
public:
    void preloadAudio(const ZVRoute&) override {}
    void say(const std::string&) override {}
};

// Posts the fixes it is given, as the device and simulated sources do.
class FixSource : public ZVLocationManager {
public:
    std::shared_ptr<CLLocation> location() const override { return location_; }
    void deliver(CLLocationCoordinate2D coordinate, double accuracy, double speed) {
        location_ = std::make_shared<CLLocation>(coordinate, 0, accuracy, -1, 0, speed, Date::now());
        postLocation(location_);
    }

private:
    std::shared_ptr<CLLocation> location_;
};

void readPoint(const ZVPoint& point) {
    point.coordinate();
    point.notify();
    point.travelTimeInSeconds();
    point.distanceInMiles();
    point.say();
    if (const auto& turn = point.turn()) {
        turn->direction();
        turn->instruction();
        if (const auto& street = turn->street()) {
            street->name();
            street->function();
            street->connection();
            street->direction();
            if (const auto& highway = street->highway()) {
                highway->number();
                highway->type();
            }
        }
    }
}

void readTelemetry(const ZVRouteTelemetry& telemetry) {
    telemetry.status();
    telemetry.hasCurrentPoint();
    telemetry.coordinateOfPoint(telemetry.currentPointIndex());
    telemetry.remainingTravelTime();
    telemetry.distanceFromLastTurnToNextTurn();
    telemetry.lastPoint();
    telemetry.isOnHighway();
    telemetry.hasArrived();
    if (auto next = telemetry.indexOfNextPointWithTurn()) {
        telemetry.remainingDistanceToPoint(*next);
    }
    telemetry.remainingDistanceToPoint(telemetry.pointCount());
}

CLLocationCoordinate2D midpoint(CLLocationCoordinate2D a, CLLocationCoordinate2D b) {
    return {(a.latitude + b.latitude) / 2, (a.longitude + b.longitude) / 2};
}

void follow(const std::shared_ptr<ZVRoute>& route, FixSource& source) {
    route->totalDistanceInMiles();
    route->totalDurationInMinutes();
    route->startNode();
    route->endNode();
    for (const auto& point : route->points()) {
        readPoint(*point);
    }
    auto telemetry = ZVRouteTelemetry::create(route);
    const auto& points = route->points();
    const std::size_t followed = std::min<std::size_t>(points.size(), 8);
    for (std::size_t index = 0; index + 1 < followed; ++index) {
        source.deliver(points[index]->coordinate(), 5, 10);
        readTelemetry(*telemetry);
        source.deliver(midpoint(points[index]->coordinate(), points[index + 1]->coordinate()), 5, 10);
        readTelemetry(*telemetry);
    }
    if (!points.empty()) {
        const auto last = points.back()->coordinate();
        source.deliver({last.latitude + 0.01, last.longitude}, 50, 1);
        readTelemetry(*telemetry);
        source.deliver(last, 5, 10);
        readTelemetry(*telemetry);
    }
    // Whatever the telemetry posted to the main loop runs before the next input.
    RunLoop::main().runUntil([] { return false; }, RunLoop::Seconds(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto speaker = std::make_shared<SilentSpeaker>();
    static const auto source = [] {
        auto made = std::make_shared<FixSource>();
        ZelvanoKit::setLocationManager(made);
        ZVRouteTelemetry::setSpeaker(speaker);
        return made;
    }();

    auto single = ZVBaseResponse::make<ZVRouteResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/v4/route"));
    if (single->route()) {
        follow(single->route(), *source);
    }
    auto multi = ZVBaseResponse::make<ZVMultiRouteResponse>(
        fuzzedExchange(data, size, "http://127.0.0.1/v5/route"));
    if (const auto& trip = multi->multiRoute()) {
        trip->totalDistanceInMiles();
        trip->totalDurationInMinutes();
        trip->originalStartNode();
        trip->originalEndNode();
        for (const auto& segment : trip->routeSegments()) {
            segment->originalStartNode();
            segment->originalEndNode();
            follow(segment, *source);
        }
    }
    return 0;
}
