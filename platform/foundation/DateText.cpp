#include "platform/foundation/DateText.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

struct UTCFields {
    long long year;
    unsigned month, day, hour, minute, second, millisecond;
};

// Floors toward the past, so that a moment before 1970 still shows the millisecond it lies in.
// The nudge keeps a time such as .123 s, held as .12299999..., in its own millisecond. A moment
// that is not a finite number, or lies beyond the calendar's range, shows as 1970.
UTCFields utcFields(const Date& date) {
    using namespace std::chrono;
    double seconds = date.timeIntervalSince1970();
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14) {
        seconds = 0;
    }
    auto totalMilliseconds = static_cast<long long>(std::floor(seconds * 1000.0 + 1e-6));
    auto moment = sys_time<milliseconds>(milliseconds(totalMilliseconds));
    auto day = floor<days>(moment);
    year_month_day calendarDay{day};
    hh_mm_ss<milliseconds> time{moment - day};
    return {static_cast<int>(calendarDay.year()),
            static_cast<unsigned>(calendarDay.month()),
            static_cast<unsigned>(calendarDay.day()),
            static_cast<unsigned>(time.hours().count()),
            static_cast<unsigned>(time.minutes().count()),
            static_cast<unsigned>(time.seconds().count()),
            static_cast<unsigned>(time.subseconds().count())};
}

}  // namespace

std::string formatISO8601WithMilliseconds(const Date& date) {
    auto fields = utcFields(date);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02u.%03uZ", fields.year,
                  fields.month, fields.day, fields.hour, fields.minute, fields.second,
                  fields.millisecond);
    return text;
}

std::string formatRFC3339(const Date& date) {
    auto fields = utcFields(date);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02uZ", fields.year, fields.month,
                  fields.day, fields.hour, fields.minute, fields.second);
    return text;
}
