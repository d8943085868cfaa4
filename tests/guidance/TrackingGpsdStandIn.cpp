#include "tests/guidance/TrackingGpsdStandIn.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/DateText.h"
#include "tests/support/LoopbackSocket.h"

TrackingGpsdStandIn::TrackingGpsdStandIn() {
    listener_ = openLoopbackSocket(port_, 1);
}

TrackingGpsdStandIn::~TrackingGpsdStandIn() {
    for (int descriptor : {client_, listener_}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

bool TrackingGpsdStandIn::acceptClient() {
    if (client_ >= 0) {
        return true;
    }
    pollfd waiting{listener_, POLLIN, 0};
    if (listener_ < 0 || ::poll(&waiting, 1, 10000) != 1) {
        return false;
    }
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
}

bool TrackingGpsdStandIn::report(const CLLocation& fix) {
    if (!acceptClient()) {
        return false;
    }
    nlohmann::json report = {{"class", "TPV"},
                             {"device", "/dev/stand-in"},
                             {"mode", 2},
                             {"time", formatISO8601WithMilliseconds(fix.timestamp())},
                             {"lat", fix.coordinate().latitude},
                             {"lon", fix.coordinate().longitude}};
    const std::pair<const char*, double> measurements[] = {
        {"eph", fix.horizontalAccuracy()}, {"track", fix.course()}, {"speed", fix.speed()}};
    for (const auto& [member, value] : measurements) {
        if (value >= 0) {
            report[member] = value;
        }
    }
    const std::string line = report.dump() + "\n";
    return ::send(client_, line.data(), line.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(line.size());
}
