#include "platform/foundation/URL.h"

#include <arpa/inet.h>

namespace {

// ASCII only, whatever the locale.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Characters of a path segment, a query or a fragment besides escapes; `extra` adds the
// delimiters that part may hold.
bool isPartCharacter(char c, std::string_view extra) {
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' ||
           extra.find(c) != std::string_view::npos;
}

// Every "%" starts an escape of two hexadecimal digits; every other character passes `allowed`.
template <typename Allowed>
bool holdsOnly(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front())) {
        return false;
    }
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

std::optional<int> parsePort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

bool isIPv6Literal(std::string_view text) {
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) {
        return false;
    }
    unsigned char address[16];
    return inet_pton(AF_INET6, std::string(text).c_str(), address) == 1;
}

struct Authority {
    std::string host;
    std::optional<int> port;
};

std::optional<Authority> parseAuthority(std::string_view text) {
    Authority authority;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string_view::npos || !isIPv6Literal(text.substr(1, close - 1))) {
            return std::nullopt;
        }
        authority.host = std::string(text.substr(1, close - 1));
        rest = text.substr(close + 1);
    } else {
        auto colon = text.find(':');
        auto host = text.substr(0, colon);
        if (host.empty() ||
            !holdsOnly(host, [](char c) { return isUnreserved(c) || isSubDelimiter(c); })) {
            return std::nullopt;
        }
        authority.host = std::string(host);
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    if (rest.empty()) {
        return authority;
    }
    if (rest.front() != ':') {
        return std::nullopt;
    }
    authority.port = parsePort(rest.substr(1));
    if (!authority.port) {
        return std::nullopt;
    }
    return authority;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || !isValidScheme(text.substr(0, schemeEnd))) {
        return std::nullopt;
    }
    auto authorityStart = schemeEnd + 3;
    auto authorityEnd = text.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string_view::npos) {
        authorityEnd = text.size();
    }
    auto authority = parseAuthority(text.substr(authorityStart, authorityEnd - authorityStart));
    if (!authority) {
        return std::nullopt;
    }

    auto rest = text.substr(authorityEnd);
    auto fragmentStart = rest.find('#');
    std::optional<std::string_view> fragment;
    if (fragmentStart != std::string_view::npos) {
        fragment = rest.substr(fragmentStart + 1);
        rest = rest.substr(0, fragmentStart);
    }
    auto queryStart = rest.find('?');
    std::optional<std::string_view> query;
    if (queryStart != std::string_view::npos) {
        query = rest.substr(queryStart + 1);
        rest = rest.substr(0, queryStart);
    }
    auto path = rest;

    auto inPath = [](char c) { return isPartCharacter(c, "/"); };
    auto inQueryOrFragment = [](char c) { return isPartCharacter(c, "/?"); };
    if (!holdsOnly(path, inPath) || (query && !holdsOnly(*query, inQueryOrFragment)) ||
        (fragment && !holdsOnly(*fragment, inQueryOrFragment))) {
        return std::nullopt;
    }

    URL url;
    url.text_ = std::string(text);
    url.scheme_ = std::string(text.substr(0, schemeEnd));
    url.host_ = std::move(authority->host);
    url.port_ = authority->port;
    url.path_ = std::string(path);
    if (query) {
        url.query_ = std::string(*query);
    }
    if (fragment) {
        url.fragment_ = std::string(*fragment);
    }
    return url;
}
