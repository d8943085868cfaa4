#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/JSONValue.h"

// A colour of a style value, components in 0...1, not premultiplied.
struct MapColor {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const MapColor&) const = default;

    // "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)" or "rgba(r, g, b, a)".
    static std::optional<MapColor> fromText(const std::string& text);
};

// What a style expression or a feature property evaluates to.
using MapValue = std::variant<std::monostate, bool, double, std::string, MapColor>;

namespace mapvalue {

// A JSON number, text or Boolean; null for anything else.
MapValue fromJSON(const JSONValue& json);
std::optional<double> number(const MapValue& value);
std::optional<std::string> text(const MapValue& value);
// A colour, or a text that reads as one.
std::optional<MapColor> color(const MapValue& value);
// What "to-string" and label text make of a value.
std::string display(const MapValue& value);
bool truthy(const MapValue& value);

}  // namespace mapvalue
