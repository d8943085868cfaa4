#include "guidance/ZVRealLocationManager.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "core/ZelvanoKit.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// A process started by the phone platform's test runner keeps the platform's pause setting.
bool runsUnderTestHost() {
    const char* service = std::getenv("XPC_SERVICE_NAME");
    return service != nullptr && std::string_view(service).ends_with("xctest");
}

void debugLine(const std::string& line) {
    if (ZelvanoKit::allowsDebug()) {
        std::cout << line << std::endl;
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
    debugLine(fix->description());
    postLocation(fix);
}

void ZVRealLocationManager::locationManager(CLLocationManager&,
                                            const std::shared_ptr<CLVisit>& visit) {
    if (!visit) {
        return;
    }
    debugLine(visit->description());
    post(ZVLocationManagerDidVisitNotification, {{ZVLocationManagerUserInfoVisitKey, visit}});
}

void ZVRealLocationManager::locationManagerDidPauseLocationUpdates(CLLocationManager&) {
    debugLine("\"" + ZVLocationManagerDidPauseLocationUpdatesNotification + "\"");
    post(ZVLocationManagerDidPauseLocationUpdatesNotification);
}

void ZVRealLocationManager::locationManagerDidResumeLocationUpdates(CLLocationManager&) {
    debugLine("\"" + ZVLocationManagerDidResumeLocationUpdatesNotification + "\"");
    post(ZVLocationManagerDidResumeLocationUpdatesNotification);
}

void ZVRealLocationManager::post(const std::string& name, UserInfo userInfo) {
    const std::shared_ptr<ZVLocationManager> self = weak_from_this().lock();
    NotificationCenter::defaultCenter().post(name, self, std::move(userInfo));
}
