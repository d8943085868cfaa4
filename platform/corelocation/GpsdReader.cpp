#include "platform/corelocation/GpsdReader.h"

#include <gps.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>

namespace {

double knownOr(double value, double unknown) {
    return std::isfinite(value) ? value : unknown;
}

CLLocationAccuracy horizontalAccuracyOf(const gps_fix_t& fix) {
    if (std::isfinite(fix.eph)) {
        return fix.eph;
    }
    if (std::isfinite(fix.epx) && std::isfinite(fix.epy)) {
        return std::hypot(fix.epx, fix.epy);
    }
    return -1;
}

CLLocationDirection courseOf(const gps_fix_t& fix) {
    if (!std::isfinite(fix.track)) {
        return -1;
    }
    const double course = std::fmod(fix.track, 360.0);
    return course < 0 ? course + 360.0 : course;
}

// libgps keeps state of its own that all connections share: opening looks the protocol up with
// getprotobyname, and reading writes a static buffer. Readers take turns in both.
std::mutex& libgpsMutex() {
    static std::mutex mutex;
    return mutex;
}

int openGpsd(const std::string& host, const std::string& port, gps_data_t& data) {
    std::lock_guard lock(libgpsMutex());
    return gps_open(host.c_str(), port.c_str(), &data);
}

int readGpsd(gps_data_t& data) {
    std::lock_guard lock(libgpsMutex());
    return gps_read(&data, nullptr, 0);
}

Date timestampOf(const gps_fix_t& fix) {
    if (fix.time.tv_sec == 0 && fix.time.tv_nsec == 0) {
        return Date::now();
    }
    return Date(static_cast<double>(fix.time.tv_sec) + static_cast<double>(fix.time.tv_nsec) / 1e9);
}

}  // namespace

GpsdReader::GpsdReader(std::string host, std::string port, BatchHandler onBatch,
                       FailureHandler onFailure)
    : host_(std::move(host)),
      port_(std::move(port)),
      onBatch_(std::move(onBatch)),
      onFailure_(std::move(onFailure)) {
    wakeUpDescriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeUpDescriptor_ < 0) {
        fail(std::string("cannot create a wake-up descriptor: ") + std::strerror(errno));
        return;
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        fail(std::string("cannot start the reader thread: ") + error.what());
    }
}

GpsdReader::~GpsdReader() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeUpDescriptor_, &one, sizeof one);
        thread_.join();
    }
    if (wakeUpDescriptor_ >= 0) {
        close(wakeUpDescriptor_);
    }
}

std::shared_ptr<CLLocation> GpsdReader::locationFromFix(const gps_fix_t& fix) {
    if (fix.mode < MODE_2D || !std::isfinite(fix.latitude) || !std::isfinite(fix.longitude)) {
        return nullptr;
    }
    const bool hasAltitude =
        fix.mode >= MODE_3D && (std::isfinite(fix.altMSL) || std::isfinite(fix.altHAE));
    const double altitude = hasAltitude ? knownOr(fix.altMSL, fix.altHAE) : 0.0;
    const double verticalAccuracy = hasAltitude ? knownOr(fix.epv, -1) : -1;
    return std::make_shared<CLLocation>(CLLocationCoordinate2D{fix.latitude, fix.longitude},
                                        altitude, horizontalAccuracyOf(fix), verticalAccuracy,
                                        courseOf(fix), knownOr(fix.speed, -1), timestampOf(fix));
}

void GpsdReader::run() {
    gps_data_t data{};
    if (openGpsd(host_, port_, data) != 0) {
        fail("cannot reach gpsd at " + host_ + ":" + port_ + " (" + gps_errstr(errno) + ")");
        return;
    }
    if (gps_stream(&data, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        fail("gpsd at " + host_ + ":" + port_ + " refused to stream (" + gps_errstr(errno) + ")");
    } else {
        stream(data);
    }
    gps_close(&data);
}

void GpsdReader::stream(gps_data_t& data) {
    pollfd descriptors[] = {{data.gps_fd, POLLIN, 0}, {wakeUpDescriptor_, POLLIN, 0}};
    while (true) {
        if (poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(std::string("waiting for gpsd failed: ") + std::strerror(errno));
            return;
        }
        if (descriptors[1].revents != 0) {
            return;
        }
        std::vector<std::shared_ptr<CLLocation>> batch;
        const bool open = readBurst(data, batch);
        if (!batch.empty()) {
            onBatch_(std::move(batch));
        }
        if (!open) {
            fail("gpsd at " + host_ + ":" + port_ + " closed the stream");
            return;
        }
    }
}

bool GpsdReader::readBurst(gps_data_t& data, std::vector<std::shared_ptr<CLLocation>>& batch) {
    do {
        // Cleared first, so that the flags tell what this one report carried.
        data.set = 0;
        if (readGpsd(data) < 0) {
            return false;
        }
        // Only a position report sets the position flag; other reports leave the fix as it was.
        if ((data.set & LATLON_SET) != 0) {
            if (auto location = locationFromFix(data.fix)) {
                batch.push_back(std::move(location));
            }
        }
    } while (gps_waiting(&data, 0));
    return true;
}

void GpsdReader::fail(const std::string& message) {
    ended_ = true;
    onFailure_(message);
}
