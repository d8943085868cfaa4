#pragma once

#include <string>

#include "platform/corelocation/CLGreatCircleDistance.h"
#include "platform/corelocation/CLLocationCoordinate2D.h"
#include "platform/foundation/Date.h"

// One position fix. A negative accuracy, course or speed means the value is unknown.
class CLLocation {
public:
    // A fix from a coordinate alone: altitude 0, accuracies 0 and -1 (vertical unknown), course and
    // speed -1, timestamp now.
    CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude);
    CLLocation(CLLocationCoordinate2D coordinate, CLLocationDistance altitude,
               CLLocationAccuracy horizontalAccuracy, CLLocationAccuracy verticalAccuracy,
               CLLocationDirection course, CLLocationSpeed speed, Date timestamp);

    CLLocationCoordinate2D coordinate() const { return coordinate_; }
    CLLocationDistance altitude() const { return altitude_; }
    CLLocationAccuracy horizontalAccuracy() const { return horizontalAccuracy_; }
    CLLocationAccuracy verticalAccuracy() const { return verticalAccuracy_; }
    // Degrees clockwise from true north, [0, 360); -1 when unknown.
    CLLocationDirection course() const { return course_; }
    // Metres per second; -1 when unknown.
    CLLocationSpeed speed() const { return speed_; }
    Date timestamp() const { return timestamp_; }

    // Great-circle distance in metres along the surface of a sphere of kCLEarthRadiusMeters.
    CLLocationDistance distanceFromLocation(const CLLocation& other) const;

    // One line: "<+lat,+lon> +/- 5.00m (speed 3.00 mps / course 90.00) @ 2017-03-08T14:05:09Z".
    std::string description() const;

private:
    CLLocationCoordinate2D coordinate_;
    CLLocationDistance altitude_;
    CLLocationAccuracy horizontalAccuracy_;
    CLLocationAccuracy verticalAccuracy_;
    CLLocationDirection course_;
    CLLocationSpeed speed_;
    Date timestamp_;
};
