#pragma once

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

// The case's raw value; the empty text for a value that is not one of the table's cases.
template <ZVRawValueEnum E>
std::string rawValue(E value) {
    for (const auto& [candidate, text] : ZVRawValues<E>::table) {
        if (candidate == value) {
            return std::string(text);
        }
    }
    return {};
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
