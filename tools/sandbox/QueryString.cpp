#include "tools/sandbox/QueryString.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> QueryString::parse(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        auto pair = query.substr(start, end - start);
        if (!pair.empty()) {
            auto equals = pair.find('=');
            auto key = pair.substr(0, equals);
            auto value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            pairs.emplace_back(percentDecode(key), percentDecode(value));
        }
        start = end + 1;
    }
    return pairs;
}

std::string QueryString::percentDecode(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

std::optional<double> QueryString::number(const std::string& text) {
    // strtod would also take leading blanks and hexadecimal forms, which the kit never writes.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
        text.find_first_of("xX") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<double, double>> QueryString::numberPair(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    auto first = number(text.substr(0, comma));
    auto second = number(text.substr(comma + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::make_pair(*first, *second);
}
