#include "platform/mapview/MapValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

std::optional<MapColor> colorFromHex(std::string_view digits) {
    std::string full;
    if (digits.size() == 3 || digits.size() == 4) {
        for (char c : digits) {
            full += {c, c};
        }
    } else if (digits.size() == 6 || digits.size() == 8) {
        full = digits;
    } else {
        return std::nullopt;
    }
    double components[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < full.size() / 2; ++i) {
        auto high = hexDigit(full[2 * i]);
        auto low = hexDigit(full[2 * i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        components[i] = (*high * 16 + *low) / 255.0;
    }
    return MapColor{components[0], components[1], components[2], components[3]};
}

std::optional<MapColor> colorFromFunction(std::string_view text) {
    bool withAlpha = text.starts_with("rgba(");
    if ((!withAlpha && !text.starts_with("rgb(")) || !text.ends_with(")")) {
        return std::nullopt;
    }
    text.remove_prefix(withAlpha ? 5 : 4);
    text.remove_suffix(1);
    std::vector<double> components;
    for (;;) {
        auto comma = text.find(',');
        auto number = parseNumber(text.substr(0, comma));
        if (!number) {
            return std::nullopt;
        }
        components.push_back(*number);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (components.size() != (withAlpha ? 4u : 3u)) {
        return std::nullopt;
    }
    auto channel = [](double v) { return std::clamp(v / 255, 0.0, 1.0); };
    return MapColor{channel(components[0]), channel(components[1]), channel(components[2]),
                    withAlpha ? std::clamp(components[3], 0.0, 1.0) : 1.0};
}

}  // namespace

std::optional<MapColor> MapColor::fromText(const std::string& text) {
    if (text.starts_with("#")) {
        return colorFromHex(std::string_view(text).substr(1));
    }
    return colorFromFunction(text);
}

namespace mapvalue {

MapValue fromJSON(const JSONValue& json) {
    if (auto flag = json.boolean())
        return *flag;
    if (auto number = json.number())
        return *number;
    if (auto text = json.string())
        return *text;
    return std::monostate{};
}

std::optional<double> number(const MapValue& value) {
    if (auto* number = std::get_if<double>(&value)) {
        return *number;
    }
    return std::nullopt;
}

std::optional<std::string> text(const MapValue& value) {
    if (auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return std::nullopt;
}

std::optional<MapColor> color(const MapValue& value) {
    if (auto* color = std::get_if<MapColor>(&value)) {
        return *color;
    }
    if (auto* text = std::get_if<std::string>(&value)) {
        return MapColor::fromText(*text);
    }
    return std::nullopt;
}

std::string display(const MapValue& value) {
    if (auto* flag = std::get_if<bool>(&value)) {
        return *flag ? "true" : "false";
    }
    if (auto* number = std::get_if<double>(&value)) {
        if (*number == std::floor(*number) && std::abs(*number) < 1e15) {
            return std::to_string(static_cast<long long>(*number));
        }
        return std::to_string(*number);
    }
    if (auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return "";
}

bool truthy(const MapValue& value) {
    if (auto* flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    return false;
}

}  // namespace mapvalue
