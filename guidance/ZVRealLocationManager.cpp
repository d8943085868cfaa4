#include "guidance/ZVRealLocationManager.h"

#include <iostream>

#include "core/ZelvanoKit.h"
#include "platform/foundation/ProcessInfo.h"

namespace {

// A process started by the phone platform's test runner keeps the platform's pause setting.
bool runsUnderTestHost() {
    return ProcessInfo::environmentValue("XPC_SERVICE_NAME").ends_with("xctest");
}

// The line is made only when debugging is on: a fix arrives every second.
template <class MakeLine>
void debugLine(MakeLine makeLine) {
    if (ZelvanoKit::allowsDebug()) {
        std::cout << makeLine() << std::endl;
    }
}

}  // namespace

std::shared_ptr<ZVRealLocationManager> ZVRealLocationManager::create() {
    std::shared_ptr<ZVRealLocationManager> source(new ZVRealLocationManager());
    source->locationManager_->setDelegate(
        std::static_pointer_cast<CLLocationManagerDelegate>(source));
    return source;
}

ZVRealLocationManager::ZVRealLocationManager()
    : locationManager_(std::make_shared<CLLocationManager>()) {
    locationManager_->setActivityType(CLActivityType::automotiveNavigation);
    if (!runsUnderTestHost()) {
        locationManager_->setPausesLocationUpdatesAutomatically(true);
    }
}

ZVRealLocationManager::~ZVRealLocationManager() {
    stopPlatformUpdates();
}

std::shared_ptr<CLLocation> ZVRealLocationManager::location() const {
    return locationManager_->location();
}

bool ZVRealLocationManager::allowsBackgroundLocationUpdates() const {
    return locationManager_->allowsBackgroundLocationUpdates();
}

void ZVRealLocationManager::setAllowsBackgroundLocationUpdates(bool allows) {
    restoresBackgroundUpdates_ = false;
    locationManager_->setAllowsBackgroundLocationUpdates(allows);
}

void ZVRealLocationManager::start() {
    if (restoresBackgroundUpdates_) {
        restoresBackgroundUpdates_ = false;
        locationManager_->setAllowsBackgroundLocationUpdates(true);
    }
    locationManager_->startUpdatingLocation();
}

void ZVRealLocationManager::stop() {
    restoresBackgroundUpdates_ =
        restoresBackgroundUpdates_ || locationManager_->allowsBackgroundLocationUpdates();
    stopPlatformUpdates();
}

void ZVRealLocationManager::stopPlatformUpdates() {
    locationManager_->setAllowsBackgroundLocationUpdates(false);
    locationManager_->stopMonitoringVisits();
    locationManager_->stopUpdatingLocation();
}

void ZVRealLocationManager::locationManager(
    CLLocationManager&, const std::vector<std::shared_ptr<CLLocation>>& locations) {
    if (locations.empty() || !locations.back()) {
        return;
    }
    const auto& fix = locations.back();
    debugLine([&] { return fix->description(); });
    postLocation(fix);
}

void ZVRealLocationManager::locationManager(CLLocationManager&,
                                            const std::shared_ptr<CLVisit>& visit) {
    if (!visit) {
        return;
    }
    debugLine([&] { return visit->description(); });
    post(ZVLocationManagerDidVisitNotification, {{ZVLocationManagerUserInfoVisitKey, visit}});
}

void ZVRealLocationManager::locationManagerDidPauseLocationUpdates(CLLocationManager&) {
    debugLine([] { return "\"" + ZVLocationManagerDidPauseLocationUpdatesNotification + "\""; });
    post(ZVLocationManagerDidPauseLocationUpdatesNotification);
}

void ZVRealLocationManager::locationManagerDidResumeLocationUpdates(CLLocationManager&) {
    debugLine([] { return "\"" + ZVLocationManagerDidResumeLocationUpdatesNotification + "\""; });
    post(ZVLocationManagerDidResumeLocationUpdatesNotification);
}
