#include "interface/ZVDisplayedFix.h"

#include <memory>

#include "guidance/ZVLocationManager.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/Notification.h"

bool carriesDisplayedFix(const Notification& notification) {
    const auto* location = notification.userInfoValue<std::shared_ptr<CLLocation>>(
        ZVLocationManagerUserInfoLocationKey);
    if (!location || !*location) {
        return false;
    }
    const CLLocationCoordinate2D coordinate = (*location)->coordinate();
    return coordinate.latitude != 0 && coordinate.longitude != 0;
}
