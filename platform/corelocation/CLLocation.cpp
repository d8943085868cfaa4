#include "platform/corelocation/CLLocation.h"

#include "platform/corelocation/LocationText.h"

CLLocation::CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude)
    : CLLocation(CLLocationCoordinate2D{latitude, longitude}, 0, 0, -1, -1, -1, Date::now()) {}

CLLocation::CLLocation(CLLocationCoordinate2D coordinate, CLLocationDistance altitude,
                       CLLocationAccuracy horizontalAccuracy, CLLocationAccuracy verticalAccuracy,
                       CLLocationDirection course, CLLocationSpeed speed, Date timestamp)
    : coordinate_(coordinate),
      altitude_(altitude),
      horizontalAccuracy_(horizontalAccuracy),
      verticalAccuracy_(verticalAccuracy),
      course_(course),
      speed_(speed),
      timestamp_(timestamp) {}

CLLocationDistance CLLocation::distanceFromLocation(const CLLocation& other) const {
    return CLGreatCircleDistance(coordinate_, other.coordinate_);
}

std::string CLLocation::description() const {
    return LocationText::coordinate(coordinate_) + " +/- " +
           LocationText::fixed(horizontalAccuracy_, 2) + "m (speed " +
           LocationText::fixed(speed_, 2) + " mps / course " + LocationText::fixed(course_, 2) +
           ") @ " + LocationText::time(timestamp_);
}
