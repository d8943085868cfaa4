#include "core/ZVDisplayText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kMilesPerMeter = 0.000621371;
constexpr double kFeetPerMile = 5280.0;

// %.Nf without the locale's decimal separator.
std::string fixedText(double value, int decimals) {
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

bool fitsInt64(double value) {
    return std::isfinite(value) && value > -9223372036854775808.0 && value < 9223372036854775808.0;
}

}  // namespace

std::string toString(double seconds) {
    if (!fitsInt64(seconds)) {
        return "0 min";
    }
    const auto s = static_cast<std::int64_t>(seconds);
    const std::int64_t r = s % 3600;
    const std::int64_t q = r / 60;
    std::int64_t minutes = q + (r != q * 60 ? 1 : 0);
    if (s > -3600 && s < 3600) {
        return std::to_string(minutes) + " min";
    }
    std::int64_t hours = s / 3600;
    if (minutes == 60) {
        hours += 1;
        minutes = 0;
    }
    return std::to_string(hours) + " hr " + std::to_string(minutes) + " min";
}

std::string stringWithDistance(double meters, std::optional<double> roundFeetToNearestFeet) {
    const double miles = meters * kMilesPerMeter;
    if (miles >= 0.1 || std::isnan(miles)) {
        return fixedText(miles, 1) + " miles";
    }
    double feet = miles * kFeetPerMile;
    if (roundFeetToNearestFeet && *roundFeetToNearestFeet > 0) {
        const double step = *roundFeetToNearestFeet;
        feet = std::floor(feet / step + 0.5) * step;
    }
    return fixedText(feet, 0) + " feet";
}
