#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// A receiver's log of a drive along a path, as gpsfake replays it: one fix a second, each an RMC
// sentence (date, speed, course) followed by a GGA sentence (fix quality, satellites, HDOP).
class NmeaTrack {
public:
    struct Fix {
        CLLocationCoordinate2D coordinate;
        // Degrees clockwise from north.
        double course = 0;
        // Metres per second.
        double speed = 0;
    };

    // Standing at the path's start for `standingFixes` seconds, then along the path at `speed`,
    // one fix every `speed` metres, and standing at its end for `standingFixes` seconds.
    static NmeaTrack along(const std::vector<CLLocationCoordinate2D>& path, double speed,
                           int standingFixes);

    const std::vector<Fix>& fixes() const { return fixes_; }
    // The log, the first fix at `start` (UTC).
    std::string text(std::time_t start) const;

    // The two hexadecimal digits that end a sentence: the XOR of every character between "$"
    // and "*".
    static std::string checksum(const std::string& body);

private:
    std::vector<Fix> fixes_;
};
