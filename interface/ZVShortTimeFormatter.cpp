#include "interface/ZVShortTimeFormatter.h"

#include <langinfo.h>

#include <cmath>
#include <ctime>

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// The locale's time format without its seconds; twelve-hour clocks lose the leading zero.
std::string shortTimeFormat(locale_t locale) {
    std::string format = locale ? nl_langinfo_l(T_FMT, locale) : "%H:%M:%S";
    if (format.empty()) {
        format = "%H:%M:%S";
    }
    replaceAll(format, "%r", locale ? nl_langinfo_l(T_FMT_AMPM, locale) : "%I:%M:%S %p");
    replaceAll(format, "%T", "%H:%M:%S");
    for (const char* seconds : {":%S", ".%S", " %S"}) {
        replaceAll(format, seconds, "");
    }
    replaceAll(format, "%I", "%l");
    return format;
}

}  // namespace

ZVShortTimeFormatter::ZVShortTimeFormatter()
    : locale_(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))),
      format_(shortTimeFormat(locale_)) {}

ZVShortTimeFormatter::~ZVShortTimeFormatter() {
    if (locale_) {
        freelocale(locale_);
    }
}

std::string ZVShortTimeFormatter::string(Date date) const {
    const double seconds = std::floor(date.timeIntervalSince1970());
    // Far beyond any arrival time, and beyond what time_t is sure to hold.
    if (!(std::fabs(seconds) < 1e15)) {
        return {};
    }
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) {
        return {};
    }
    char text[64];
    const std::size_t length = locale_
                                   ? strftime_l(text, sizeof text, format_.c_str(), &local, locale_)
                                   : std::strftime(text, sizeof text, format_.c_str(), &local);
    std::string result(text, length);
    result.erase(0, result.find_first_not_of(' '));
    return result;
}
