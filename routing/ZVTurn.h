#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZVBaseObject.h"
#include "core/ZVRawValue.h"
#include "routing/ZVStreet.h"

// The manoeuvre at a route point: its direction word, its instruction and the street turned into.
class ZVTurn : public ZVBaseObject {
public:
    enum class ZVTurnDirection {
        hardleft,
        left,
        slightleft,
        forward,
        slightright,
        right,
        hardright,
        exitleft,
        exitright,
        leftatthefork,
        rightatthefork,
        uturn,
        uturnleft,
        uturnright,
        mergeleft,
        mergeright,
        unknown,
    };

    // Builds the street once, from any "st" that is not null.
    explicit ZVTurn(JSONValue json);

    const std::shared_ptr<ZVStreet>& street() const { return street_; }
    ZVTurnDirection direction() const;
    std::optional<std::string> instruction() const;

private:
    std::shared_ptr<ZVStreet> street_;
};

template <>
struct ZVRawValues<ZVTurn::ZVTurnDirection> {
    using Direction = ZVTurn::ZVTurnDirection;
    static constexpr std::pair<Direction, std::string_view> table[] = {
        {Direction::hardleft, "hardleft"},
        {Direction::left, "left"},
        {Direction::slightleft, "slightleft"},
        {Direction::forward, "forward"},
        {Direction::slightright, "slightright"},
        {Direction::right, "right"},
        {Direction::hardright, "hardright"},
        {Direction::exitleft, "exitleft"},
        {Direction::exitright, "exitright"},
        {Direction::leftatthefork, "leftatthefork"},
        {Direction::rightatthefork, "rightatthefork"},
        {Direction::uturn, "uturn"},
        {Direction::uturnleft, "uturnleft"},
        {Direction::uturnright, "uturnright"},
        {Direction::mergeleft, "mergeleft"},
        {Direction::mergeright, "mergeright"},
        {Direction::unknown, ""},
    };
};
