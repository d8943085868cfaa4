#pragma once

#include <string>

#include "platform/foundation/Date.h"

// Date texts in UTC, the same whatever the process locale. Safe from any thread.

// "2017-03-08T14:05:09.123Z": milliseconds truncated, not rounded.
std::string formatISO8601WithMilliseconds(const Date& date);

// "2017-03-08T14:05:09Z".
std::string formatRFC3339(const Date& date);
