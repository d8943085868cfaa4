#include "platform/corelocation/LocationText.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/foundation/DateText.h"

namespace {

std::string signedFixed(double value, int decimals) {
    const std::string text = LocationText::fixed(value, decimals);
    return value >= 0 ? "+" + text : text;
}

}  // namespace

std::string LocationText::fixed(double value, int decimals) {
    // Room for the largest double written out in full.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string LocationText::coordinate(CLLocationCoordinate2D coordinate) {
    return "<" + signedFixed(coordinate.latitude, 8) + "," + signedFixed(coordinate.longitude, 8) +
           ">";
}

std::string LocationText::time(Date date) {
    return std::isfinite(date.timeIntervalSince1970()) ? formatRFC3339(date) : "unknown time";
}
