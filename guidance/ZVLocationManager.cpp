#include "guidance/ZVLocationManager.h"

#include "platform/foundation/NotificationCenter.h"

std::shared_ptr<CLLocation> ZVLocationManager::location() const {
    return nullptr;
}

bool ZVLocationManager::allowsBackgroundLocationUpdates() const {
    return false;
}

void ZVLocationManager::setAllowsBackgroundLocationUpdates(bool) {}

void ZVLocationManager::start() {}

void ZVLocationManager::stop() {}

void ZVLocationManager::postLocation(const std::shared_ptr<CLLocation>& location) {
    post(ZVLocationManagerDidUpdateLocationsNotification,
         {{ZVLocationManagerUserInfoLocationKey, location}});
}

void ZVLocationManager::post(const std::string& name, UserInfo userInfo) {
    // Held for the post: an observer may release the source meanwhile.
    const std::shared_ptr<ZVLocationManager> self = weak_from_this().lock();
    NotificationCenter::defaultCenter().post(name, self, std::move(userInfo));
}
