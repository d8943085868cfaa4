#pragma once

#include <string>

#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Date.h"

// A place where the device stayed for a while. gpsd reports no visits, so on Linux visits come
// only from code that makes them itself.
class CLVisit {
public:
    CLVisit(CLLocationCoordinate2D coordinate, CLLocationAccuracy horizontalAccuracy,
            Date arrivalDate, Date departureDate);

    CLLocationCoordinate2D coordinate() const { return coordinate_; }
    CLLocationAccuracy horizontalAccuracy() const { return horizontalAccuracy_; }
    Date arrivalDate() const { return arrivalDate_; }
    Date departureDate() const { return departureDate_; }

    // One line: "<+34.05223500,-118.24368300> radius 20.00m arrived 2017-03-08T14:05:09Z departed
    // 2017-03-08T15:00:00Z".
    std::string description() const;

private:
    CLLocationCoordinate2D coordinate_;
    CLLocationAccuracy horizontalAccuracy_;
    Date arrivalDate_;
    Date departureDate_;
};
