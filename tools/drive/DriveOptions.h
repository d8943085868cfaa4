#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationCoordinate2D.h"

// What one drive does: where it starts and ends, how fast the simulated vehicle goes, which
// services it talks to and how long it may take.
struct DriveOptions {
    CLLocationCoordinate2D from;
    CLLocationCoordinate2D to;
    // Metres per second, in the city and on highways alike.
    double speed = 20.0;
    // The host's token for the routing, search and speech services; none: the sandbox's own, or
    // $ZELVANO_ACCESS_TOKEN with a real backend.
    std::optional<std::string> accessToken;
    // A real backend's base address; none: the in-process sandbox.
    std::optional<std::string> backend;
    // Seconds from start-up to arrival before the drive gives up.
    double timeout = 120.0;
    // Follow the device's position from gpsd instead of the simulated vehicle.
    bool followDevice = false;
    // Where to write the screen's frames as PNG files; none: no frames.
    std::optional<std::string> framesDirectory;
    // Show the screen in a window on the desktop, where the driver can click and drag.
    bool window = false;

    // A drive of 450 m with two turns, from the sandbox's origin intersection.
    static DriveOptions defaults();
    // 3.5 blocks of the sandbox's grid east of the start and one north: 450 m along the grid.
    static CLLocationCoordinate2D defaultDestination(CLLocationCoordinate2D from);
};

// The command line read into options, or why it cannot be, or a request for the usage text.
struct DriveCommandLine {
    std::optional<DriveOptions> options;
    std::optional<std::string> problem;
    bool helpRequested = false;

    // The arguments after the program's name.
    static DriveCommandLine parse(const std::vector<std::string>& arguments);
    static std::string usage();
};
