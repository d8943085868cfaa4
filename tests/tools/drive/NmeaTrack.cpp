#include "tests/tools/drive/NmeaTrack.h"

#include <cmath>
#include <cstdio>

#include "core/ZVGeometry.h"
#include "platform/corelocation/CLLocation.h"

namespace {

constexpr double kKnotsPerMeterPerSecond = 1.943844;

double metersBetween(CLLocationCoordinate2D a, CLLocationCoordinate2D b) {
    return CLLocation(a.latitude, a.longitude)
        .distanceFromLocation(CLLocation(b.latitude, b.longitude));
}

CLLocationCoordinate2D between(CLLocationCoordinate2D a, CLLocationCoordinate2D b, double f) {
    return {a.latitude + f * (b.latitude - a.latitude),
            a.longitude + f * (b.longitude - a.longitude)};
}

// Degrees and minutes: "3746.75800,N" or "12225.15800,W".
std::string angle(double degrees, int degreeDigits, char positive, char negative) {
    const double magnitude = std::abs(degrees);
    const int whole = static_cast<int>(magnitude);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%08.5f,%c", degreeDigits, whole,
                  (magnitude - whole) * 60.0, degrees < 0 ? negative : positive);
    return text;
}

std::string sentence(const std::string& body) {
    return "$" + body + "*" + NmeaTrack::checksum(body) + "\r\n";
}

}  // namespace

NmeaTrack NmeaTrack::along(const std::vector<CLLocationCoordinate2D>& path, double speed,
                           int standingFixes) {
    NmeaTrack track;
    if (path.size() < 2) {
        return track;
    }
    const double firstCourse = bearing(path[0], path[1]);
    for (int i = 0; i < standingFixes; ++i) {
        track.fixes_.push_back({path.front(), firstCourse, 0});
    }
    // Where along the path the next fix lies, in metres from the current leg's start.
    double offset = speed;
    for (std::size_t leg = 0; leg + 1 < path.size(); ++leg) {
        const double length = metersBetween(path[leg], path[leg + 1]);
        const double course = bearing(path[leg], path[leg + 1]);
        for (; offset < length; offset += speed) {
            track.fixes_.push_back(
                {between(path[leg], path[leg + 1], offset / length), course, speed});
        }
        offset -= length;
    }
    const double lastCourse = track.fixes_.back().course;
    for (int i = 0; i < standingFixes; ++i) {
        track.fixes_.push_back({path.back(), lastCourse, 0});
    }
    return track;
}

std::string NmeaTrack::text(std::time_t start) const {
    std::string log;
    for (std::size_t i = 0; i < fixes_.size(); ++i) {
        const std::time_t when = start + static_cast<std::time_t>(i);
        std::tm utc{};
        gmtime_r(&when, &utc);
        char time[16];
        char date[16];
        std::strftime(time, sizeof time, "%H%M%S.00", &utc);
        std::strftime(date, sizeof date, "%d%m%y", &utc);
        const auto& fix = fixes_[i];
        const auto position = angle(fix.coordinate.latitude, 2, 'N', 'S') + "," +
                              angle(fix.coordinate.longitude, 3, 'E', 'W');
        char motion[64];
        std::snprintf(motion, sizeof motion, "%.2f,%.1f", fix.speed * kKnotsPerMeterPerSecond,
                      fix.course);
        log += sentence("GPRMC," + std::string(time) + ",A," + position + "," + motion + "," +
                        date + ",,,A");
        log +=
            sentence("GPGGA," + std::string(time) + "," + position + ",1,08,0.9,12.0,M,-25.0,M,,");
    }
    return log;
}

std::string NmeaTrack::checksum(const std::string& body) {
    unsigned value = 0;
    for (unsigned char character : body) {
        value ^= character;
    }
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}
