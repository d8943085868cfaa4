#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

// HTTP field names compare with letter case ignored.
struct CaseInsensitiveLess {
    using is_transparent = void;

    bool operator()(std::string_view left, std::string_view right) const {
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                            [](char a, char b) {
                                                return std::tolower(static_cast<unsigned char>(a)) <
                                                       std::tolower(static_cast<unsigned char>(b));
                                            });
    }
};

// Header fields by name; one entry a name, whatever its letter case.
using HTTPHeaderFields = std::map<std::string, std::string, CaseInsensitiveLess>;
