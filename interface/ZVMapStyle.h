#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

// The two style documents of the map-style server, fetched over plain HTTP. Their raw values are
// the documents' full addresses: "http://", the server's address (ZelvanoKit::mapStyleServer(),
// a host name, optionally with a port; an address that already begins with "http://" is taken as
// it is), "/map-style.json", then "?traffic=0" or "?traffic=1".
enum class ZVMapStyle {
    normal,
    traffic,
};

std::string rawValue(ZVMapStyle style);

// The style whose address equals the text exactly, character for character; else nothing.
template <class E>
requires std::same_as<E, ZVMapStyle> std::optional<E> fromRawValue(std::string_view text) {
    for (ZVMapStyle style : {ZVMapStyle::normal, ZVMapStyle::traffic}) {
        if (rawValue(style) == text) {
            return style;
        }
    }
    return std::nullopt;
}
