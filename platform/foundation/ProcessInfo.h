#pragma once

#include <string>

// What the process was started with.
class ProcessInfo {
public:
    // The environment variable's text; empty when it is unset.
    static std::string environmentValue(const std::string& name);
};
