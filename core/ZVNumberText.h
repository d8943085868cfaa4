#pragma once

#include <string>

// The text of a double in queries and coordinate texts, whatever the locale: at most 15
// significant digits as %.15g writes them, ".0" appended when the result holds neither a point
// nor an exponent; "nan", "inf" and "-inf" for the special values.
std::string defaultNumberText(double value);
