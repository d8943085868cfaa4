#include "tools/sandbox/SandboxRequest.h"

#include <algorithm>
#include <cctype>

namespace {

bool sameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> SandboxRequest::param(const std::string& name) const {
    for (const auto& [key, value] : params) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SandboxRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (sameLetters(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}
