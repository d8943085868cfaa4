#include "platform/corelocation/CLVisit.h"

#include "platform/corelocation/LocationText.h"

CLVisit::CLVisit(CLLocationCoordinate2D coordinate, CLLocationAccuracy horizontalAccuracy,
                 Date arrivalDate, Date departureDate)
    : coordinate_(coordinate),
      horizontalAccuracy_(horizontalAccuracy),
      arrivalDate_(arrivalDate),
      departureDate_(departureDate) {}

std::string CLVisit::description() const {
    return LocationText::coordinate(coordinate_) + " radius " +
           LocationText::fixed(horizontalAccuracy_, 2) + "m arrived " +
           LocationText::time(arrivalDate_) + " departed " + LocationText::time(departureDate_);
}
