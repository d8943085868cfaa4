#pragma once

#include <locale.h>

#include <string>

#include "platform/foundation/Date.h"

// Times of day in the short style of the user's locale (LC_TIME from the environment, as the
// process had it when the formatter was made) and the local time zone: hours and minutes, no
// seconds and no date ("21:12" in the C locale, "9:12 PM" in an English one).
class ZVShortTimeFormatter {
public:
    ZVShortTimeFormatter();
    ~ZVShortTimeFormatter();
    ZVShortTimeFormatter(const ZVShortTimeFormatter&) = delete;
    ZVShortTimeFormatter& operator=(const ZVShortTimeFormatter&) = delete;

    std::string string(Date date) const;

private:
    locale_t locale_;
    std::string format_;
};
