#include "platform/foundation/ProcessInfo.h"

#include <cstdlib>

std::string ProcessInfo::environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}
