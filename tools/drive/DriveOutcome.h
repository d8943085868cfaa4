#pragma once

// How a drive ended; the value is the program's exit status.
enum class DriveOutcome {
    concluded = 0,
    servicesUnreachable = 3,
    noRoute = 4,
    timedOut = 5,
    // The driver stopped the session, or closed the window, before arrival.
    endedByDriver = 6,
};
