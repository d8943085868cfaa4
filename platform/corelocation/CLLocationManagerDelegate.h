#pragma once

#include <memory>
#include <vector>

#include "platform/corelocation/CLLocation.h"
#include "platform/corelocation/CLVisit.h"
#include "platform/foundation/NSError.h"

class CLLocationManager;

// Receives a location manager's events on the main thread. Every callback does nothing unless
// overridden. The three locationManager overloads share one name: a class that overrides one of
// them and is called through its own type should add `using CLLocationManagerDelegate::
// locationManager;` so the others stay visible.
class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;

    // A batch of fixes, oldest first; never empty.
    virtual void locationManager(CLLocationManager& manager,
                                 const std::vector<std::shared_ptr<CLLocation>>& locations);
    virtual void locationManager(CLLocationManager& manager, const NSError& error);
    virtual void locationManager(CLLocationManager& manager, const std::shared_ptr<CLVisit>& visit);
    virtual void locationManagerDidPauseLocationUpdates(CLLocationManager& manager);
    virtual void locationManagerDidResumeLocationUpdates(CLLocationManager& manager);
};
