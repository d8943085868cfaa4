#include "platform/corelocation/CLLocationManagerDelegate.h"

void CLLocationManagerDelegate::locationManager(CLLocationManager&,
                                                const std::vector<std::shared_ptr<CLLocation>>&) {}

void CLLocationManagerDelegate::locationManager(CLLocationManager&, const NSError&) {}

void CLLocationManagerDelegate::locationManager(CLLocationManager&,
                                                const std::shared_ptr<CLVisit>&) {}

void CLLocationManagerDelegate::locationManagerDidPauseLocationUpdates(CLLocationManager&) {}

void CLLocationManagerDelegate::locationManagerDidResumeLocationUpdates(CLLocationManager&) {}
