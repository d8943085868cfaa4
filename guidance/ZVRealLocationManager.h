#pragma once

#include <memory>

#include "guidance/ZVLocationManager.h"
#include "platform/corelocation/CLLocationManager.h"
#include "platform/corelocation/CLLocationManagerDelegate.h"

// The device's position, from the platform location manager (gpsd), configured for driving. It
// posts the last fix of every batch the platform delivers, and the platform's visits, pauses and
// resumptions, on the main thread. Create it with create() on the main thread.
class ZVRealLocationManager : public ZVLocationManager, public CLLocationManagerDelegate {
public:
    static std::shared_ptr<ZVRealLocationManager> create();
    ~ZVRealLocationManager() override;

    // The platform manager's latest fix, read anew on every call.
    std::shared_ptr<CLLocation> location() const override;
    bool allowsBackgroundLocationUpdates() const override;
    void setAllowsBackgroundLocationUpdates(bool allows) override;

    // Starts location updates; background updates that stop() switched off are switched on again.
    void start() override;
    // Switches background updates off, stops visit monitoring and location updates.
    void stop() override;

    using CLLocationManagerDelegate::locationManager;
    void locationManager(CLLocationManager& manager,
                         const std::vector<std::shared_ptr<CLLocation>>& locations) override;
    void locationManager(CLLocationManager& manager,
                         const std::shared_ptr<CLVisit>& visit) override;
    void locationManagerDidPauseLocationUpdates(CLLocationManager& manager) override;
    void locationManagerDidResumeLocationUpdates(CLLocationManager& manager) override;

    // The platform manager, for callers that must reach gpsd's address (tests, the demo host).
    CLLocationManager& platformManager() { return *locationManager_; }

private:
    ZVRealLocationManager();
    void stopPlatformUpdates();

    std::shared_ptr<CLLocationManager> locationManager_;
    // Set by stop() when it switched background updates off, so start() can switch them on again;
    // cleared by any explicit write.
    bool restoresBackgroundUpdates_ = false;
};
