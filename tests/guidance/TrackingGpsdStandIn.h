#pragma once

#include <string>

#include "platform/corelocation/CLLocation.h"

// A gpsd on 127.0.0.1 for one client. The device source connects to it when started, and each
// position report sent here reaches the source's platform manager as a burst of its own: the
// source takes it as its latest fix and posts it, as it does with a receiver.
class TrackingGpsdStandIn {
public:
    TrackingGpsdStandIn();
    ~TrackingGpsdStandIn();
    TrackingGpsdStandIn(const TrackingGpsdStandIn&) = delete;
    TrackingGpsdStandIn& operator=(const TrackingGpsdStandIn&) = delete;

    std::string port() const { return std::to_string(port_); }

    // Sends the fix as one TPV report (unknown values, the negative ones, left out). False when
    // no client has connected within 10 s or the connection is gone.
    bool report(const CLLocation& fix);

private:
    bool acceptClient();

    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};
