#pragma once

#include <memory>

#include "guidance/ZVLocationManager.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/corelocation/CLLocationManager.h"
#include "platform/corelocation/CLLocationManagerDelegate.h"

class Timer;
class ZVRouteTelemetry;

// A virtual car. While started, a 0.5 s timer on the main run loop moves it along the route of
// the facade's current route telemetry, toward that telemetry's current point, and posts every
// new position as the device source posts its fixes. Without a route it reports its starting
// coordinate. Its timer holds it weakly: releasing the source ends its ticks.
class ZVSimulatedLocationManager : public ZVLocationManager {
public:
    inline static constexpr double tickInterval = 0.5;
    // No fix is reported until a new telemetry is older than this.
    inline static constexpr double settlingTime = 2.0;
    inline static constexpr double defaultParkingLotSpeed = 5.0;
    // Degrees the course may turn in one tick.
    inline static constexpr double maximumCourseChange = 30.0;

    ZVSimulatedLocationManager(CLLocationCoordinate2D startingCoordinate, double citySpeed,
                               double highwaySpeed);
    ~ZVSimulatedLocationManager() override;

    // The latest simulated fix; never null.
    std::shared_ptr<CLLocation> location() const override;
    // Schedules the ticks anew (a running timer is replaced); call on the main thread.
    void start() override;
    void stop() override;
    bool isRunning() const { return timer_ != nullptr; }

    // One tick: moves the car and reports its position.
    void updateLocation(Timer& timer);

    // The course of a tick: from the prior course toward the bearing, by at most
    // maximumCourseChange degrees; a prior course of exactly 0 turns at once.
    static CLLocationDirection easedCourse(CLLocationDirection priorCourse,
                                           CLLocationDirection bearing);

    // Receives every simulated fix after the notification's observers; held weakly.
    std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    CLLocationCoordinate2D startingCoordinate() const { return startingCoordinate_; }
    void setStartingCoordinate(CLLocationCoordinate2D coordinate) {
        startingCoordinate_ = coordinate;
    }
    // Metres per second.
    double citySpeed() const { return citySpeed_; }
    void setCitySpeed(double speed) { citySpeed_ = speed; }
    double highwaySpeed() const { return highwaySpeed_; }
    void setHighwaySpeed(double speed) { highwaySpeed_ = speed; }
    double parkingLotSpeed() const { return parkingLotSpeed_; }
    void setParkingLotSpeed(double speed) { parkingLotSpeed_ = speed; }
    // When true the car heads back to its starting coordinate instead of following the route.
    bool makeWrongTurn() const { return makeWrongTurn_; }
    void setMakeWrongTurn(bool makeWrongTurn) { makeWrongTurn_ = makeWrongTurn; }

private:
    struct Step {
        CLLocationCoordinate2D position;
        CLLocationDirection bearing;
    };

    void reportStartingCoordinate();
    void drive(const ZVRouteTelemetry& telemetry);
    double speedFor(const ZVRouteTelemetry& telemetry) const;
    Step stepToward(const ZVRouteTelemetry& telemetry, CLLocationCoordinate2D target,
                    double stepLength) const;
    void report();

    std::weak_ptr<CLLocationManagerDelegate> delegate_;
    CLLocationCoordinate2D startingCoordinate_;
    double citySpeed_;
    double highwaySpeed_;
    double parkingLotSpeed_ = defaultParkingLotSpeed;
    bool makeWrongTurn_ = false;
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<CLLocation> currentLocation_;
    std::shared_ptr<CLLocation> priorLocation_;
    // Only passed to the delegate, which expects a platform manager; never started.
    std::shared_ptr<CLLocationManager> unusedLocationManager_;
};
