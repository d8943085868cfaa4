#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

// An enumeration with text raw values specialises ZVRawValues with one table of its cases:
//
//   template <>
//   struct ZVRawValues<ZVTurnDirection> {
//       static constexpr std::pair<ZVTurnDirection, std::string_view> table[] = {...};
//   };
//
// rawValue(e) and fromRawValue<E>(text) then read that table, so each word is written once.
template <class E>
struct ZVRawValues;

template <class E>
concept ZVRawValueEnum = requires {
    ZVRawValues<E>::table;
};

// The case's raw value, without a copy; the empty text for a value that is not one of the
// table's cases. Member look-ups run per point of a route, so a table that lists its cases in
// their order is read by position.
template <ZVRawValueEnum E>
constexpr std::string_view rawValueView(E value) {
    const auto& table = ZVRawValues<E>::table;
    const auto position = static_cast<std::size_t>(value);
    if (position < std::size(table) && table[position].first == value) {
        return table[position].second;
    }
    for (const auto& [candidate, text] : table) {
        if (candidate == value) {
            return text;
        }
    }
    return {};
}

template <ZVRawValueEnum E>
std::string rawValue(E value) {
    return std::string(rawValueView(value));
}

// The case whose raw value is exactly the given text (letter case included), else nothing.
template <ZVRawValueEnum E>
std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& [candidate, candidateText] : ZVRawValues<E>::table) {
        if (candidateText == text) {
            return candidate;
        }
    }
    return std::nullopt;
}
