#pragma once

// How a drive ended; the value is the program's exit status.
enum class DriveOutcome {
    concluded = 0,
    servicesUnreachable = 3,
    noRoute = 4,
    timedOut = 5,
};
