#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVBaseObject.h"
#include "core/ZVRawValue.h"
#include "core/ZVResponseKey.h"

// Typed reads of one member of a model object's JSON. A missing member, a member of another JSON
// type, or an object without JSON gives nothing, so every accessor falls back the same way.

std::optional<std::string> textMember(const ZVBaseObject& object, ZVResponseKey key);
// Any JSON number, whole or not; never a number written as text.
std::optional<double> numberMember(const ZVBaseObject& object, ZVResponseKey key);
// A JSON integer, or an integral number within the 64-bit range.
std::optional<std::int64_t> integerMember(const ZVBaseObject& object, ZVResponseKey key);
// Only an array of texts alone (an empty array included).
std::optional<std::vector<std::string>> textListMember(const ZVBaseObject& object,
                                                       ZVResponseKey key);

// The case whose raw value is the member's text, exactly; `unknown` for anything else.
template <ZVRawValueEnum E>
E wordMember(const ZVBaseObject& object, ZVResponseKey key, E unknown) {
    auto text = textMember(object, key);
    if (!text) {
        return unknown;
    }
    return fromRawValue<E>(*text).value_or(unknown);
}
