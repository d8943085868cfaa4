#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocation.h"
#include "platform/corelocation/CLLocationManagerDelegate.h"
#include "platform/foundation/NSError.h"

class GpsdReader;

enum class CLActivityType : std::int64_t {
    other = 1,
    automotiveNavigation = 2,
    fitness = 3,
    otherNavigation = 4,
    airborne = 5,
};

inline constexpr CLLocationAccuracy kCLLocationAccuracyBestForNavigation = -2;
inline constexpr CLLocationAccuracy kCLLocationAccuracyBest = -1;
inline constexpr CLLocationDistance kCLDistanceFilterNone = -1;

inline const std::string kCLErrorDomain = "kCLErrorDomain";

enum CLError : std::int64_t {
    kCLErrorLocationUnknown = 0,
};

// The device's position from gpsd. Creating a manager connects to nothing;
// startUpdatingLocation() opens gpsd's stream on a reader thread and hands each burst of fixes to
// the delegate on the main thread. Use a manager from the main thread only, held in a shared_ptr
// (it keeps itself alive while it calls its delegate).
class CLLocationManager : public std::enable_shared_from_this<CLLocationManager> {
public:
    // gpsd's address unless set: $ZELVANO_GPSD_HOST / $ZELVANO_GPSD_PORT, else localhost:2947.
    inline static const std::string gpsdHostVariable = "ZELVANO_GPSD_HOST";
    inline static const std::string gpsdPortVariable = "ZELVANO_GPSD_PORT";

    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    // Held weakly: a released delegate is simply not called.
    std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate);

    // The last fix handed to the delegate; null before the first.
    std::shared_ptr<CLLocation> location() const { return location_; }

    // Fixes closer than this to the last one delivered are dropped; kCLDistanceFilterNone (or any
    // value not above 0) delivers every fix.
    CLLocationDistance distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(CLLocationDistance distance) { distanceFilter_ = distance; }

    // Kept for callers; gpsd's receiver decides its own accuracy, the activity type has no effect,
    // nothing pauses updates automatically, and a Linux process needs no permission to run in the
    // background or an indicator while it does.
    CLLocationAccuracy desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(CLLocationAccuracy accuracy) { desiredAccuracy_ = accuracy; }
    CLActivityType activityType() const { return activityType_; }
    void setActivityType(CLActivityType type) { activityType_ = type; }
    bool pausesLocationUpdatesAutomatically() const { return pausesAutomatically_; }
    void setPausesLocationUpdatesAutomatically(bool pauses) { pausesAutomatically_ = pauses; }
    bool allowsBackgroundLocationUpdates() const { return allowsBackground_; }
    void setAllowsBackgroundLocationUpdates(bool allows) { allowsBackground_ = allows; }
    bool showsBackgroundLocationIndicator() const { return showsBackgroundIndicator_; }
    void setShowsBackgroundLocationIndicator(bool shows) { showsBackgroundIndicator_ = shows; }

    // The gpsd daemon to read; the setting wins over the environment, which wins over the default.
    std::string gpsdHost() const;
    void setGpsdHost(std::optional<std::string> host) { gpsdHost_ = std::move(host); }
    std::string gpsdPort() const;
    void setGpsdPort(std::optional<std::string> port) { gpsdPort_ = std::move(port); }

    // Starting while updating does nothing; starting after the stream failed connects again. A
    // daemon that cannot be reached writes one console line and reports kCLErrorLocationUnknown to
    // the delegate; the manager stays usable.
    void startUpdatingLocation();
    // Returns once the reader thread has ended; no fix is delivered afterwards, not even one
    // already on its way to the main thread.
    void stopUpdatingLocation();
    bool isUpdatingLocation() const;

    // gpsd knows no visits: monitoring is accepted and never reports one.
    void startMonitoringVisits() {}
    void stopMonitoringVisits() {}

private:
    struct DeliveryToken {
        CLLocationManager* manager;
    };

    void deliverLocations(const std::vector<std::shared_ptr<CLLocation>>& batch);
    void deliverFailure(const NSError& error);
    std::vector<std::shared_ptr<CLLocation>> passingDistanceFilter(
        const std::vector<std::shared_ptr<CLLocation>>& batch) const;

    std::weak_ptr<CLLocationManagerDelegate> delegate_;
    std::shared_ptr<CLLocation> location_;
    CLLocationDistance distanceFilter_ = kCLDistanceFilterNone;
    CLLocationAccuracy desiredAccuracy_ = kCLLocationAccuracyBest;
    CLActivityType activityType_ = CLActivityType::other;
    bool pausesAutomatically_ = true;
    bool allowsBackground_ = false;
    bool showsBackgroundIndicator_ = false;
    std::optional<std::string> gpsdHost_;
    std::optional<std::string> gpsdPort_;
    // Closures on their way to the main thread hold it weakly; replacing it disowns them.
    std::shared_ptr<DeliveryToken> deliveryToken_;
    std::unique_ptr<GpsdReader> reader_;
};
