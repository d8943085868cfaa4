#pragma once

#include <string>
#include <string_view>

// A free-text value made safe for a query string: the unreserved characters (letters, digits,
// "-", ".", "_", "~") stay, every other byte of the UTF-8 text becomes "%" and two upper-case
// hexadecimal digits. Request classes encode their free-text values before storing them, since
// the query string itself is written without escaping.
std::string percentEncodedQueryValue(std::string_view text);
