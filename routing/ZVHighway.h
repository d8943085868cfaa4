#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/ZVBaseObject.h"
#include "core/ZVRawValue.h"

// The highway that a street belongs to: the number and the kind of sign on its shield.
class ZVHighway : public ZVBaseObject {
public:
    // Route-sign codes.
    enum class ZVHighwayType {
        california,
        unitedStates,
        interstate,
        highway,
        countyRoad,
        stateRoad,
        unknown,
    };

    explicit ZVHighway(std::optional<JSONValue> json = std::nullopt);

    // "number", only when it is an integer.
    std::optional<std::int64_t> number() const;
    // From the highway's "dir".
    ZVHighwayType type() const;
};

template <>
struct ZVRawValues<ZVHighway::ZVHighwayType> {
    using Type = ZVHighway::ZVHighwayType;
    static constexpr std::pair<Type, std::string_view> table[] = {
        {Type::california, "CA"}, {Type::unitedStates, "US"}, {Type::interstate, "I"},
        {Type::highway, "Hwy"},   {Type::countyRoad, "CR"},   {Type::stateRoad, "SR"},
        {Type::unknown, ""},
    };
};
