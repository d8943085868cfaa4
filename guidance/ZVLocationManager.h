#pragma once

#include <memory>
#include <string>

#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/Notification.h"

// Posted by a source for each new fix, with the source (as its ZVLocationManager) as object.
// userInfo[ZVLocationManagerUserInfoLocationKey] holds the fix as std::shared_ptr<CLLocation>.
inline const std::string ZVLocationManagerDidUpdateLocationsNotification =
    "ZVLocationManagerDidUpdateLocationsNotification";
// userInfo[ZVLocationManagerUserInfoVisitKey] holds the visit as std::shared_ptr<CLVisit>.
inline const std::string ZVLocationManagerDidVisitNotification =
    "ZVLocationManagerDidVisitNotification";
inline const std::string ZVLocationManagerDidPauseLocationUpdatesNotification =
    "ZVLocationManagerDidPauseLocationUpdatesNotification";
inline const std::string ZVLocationManagerDidResumeLocationUpdatesNotification =
    "ZVLocationManagerDidResumeLocationUpdatesNotification";

inline const std::string ZVLocationManagerUserInfoLocationKey =
    "ZVLocationManagerUserInfoLocationKey";
inline const std::string ZVLocationManagerUserInfoVisitKey = "ZVLocationManagerUserInfoVisitKey";

// Where the kit learns the vehicle's position: the device (ZVRealLocationManager) or a simulated
// vehicle (ZVSimulatedLocationManager). Sources live in shared_ptrs and are used on the main
// thread. The base class itself knows no position and ignores every request.
class ZVLocationManager : public std::enable_shared_from_this<ZVLocationManager> {
public:
    ZVLocationManager() = default;
    virtual ~ZVLocationManager() = default;
    ZVLocationManager(const ZVLocationManager&) = delete;
    ZVLocationManager& operator=(const ZVLocationManager&) = delete;

    // The latest fix; null when there is none.
    virtual std::shared_ptr<CLLocation> location() const;

    virtual bool allowsBackgroundLocationUpdates() const;
    virtual void setAllowsBackgroundLocationUpdates(bool allows);

    virtual void start();
    virtual void stop();

protected:
    // Posts ZVLocationManagerDidUpdateLocationsNotification for one fix; observers run before it
    // returns, and the source stays alive meanwhile.
    void postLocation(const std::shared_ptr<CLLocation>& location);
    // Posts the name with this source as object, keeping it alive for the post.
    void post(const std::string& name, UserInfo userInfo = {});
};
