#pragma once

#include <string>

// Switches the process (C and C++) to a locale whose decimal separator is a comma for one scope,
// making it from the system's locale sources in a temporary folder when it is not installed.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return active_; }

private:
    bool active_ = false;
};
