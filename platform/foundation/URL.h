#pragma once

#include <optional>
#include <string>
#include <string_view>

// An absolute address of the form scheme://host[:port][path][?query][#fragment], accepted only
// when every character may stand in a URL as it is. Components are kept as written: percent
// escapes are not decoded.
class URL {
public:
    // Nothing for a relative, malformed or raw-character-holding text; no userinfo is accepted.
    static std::optional<URL> parse(std::string_view text);

    // The text exactly as it was parsed.
    const std::string& absoluteString() const { return text_; }
    const std::string& scheme() const { return scheme_; }
    // A bracketed IPv6 literal is given without its brackets.
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    // Empty when the address has no path ("http://host").
    const std::string& path() const { return path_; }
    std::optional<std::string> query() const { return query_; }
    std::optional<std::string> fragment() const { return fragment_; }

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    URL() = default;

    std::string text_;
    std::string scheme_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};
