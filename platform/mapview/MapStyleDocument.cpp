#include "platform/mapview/MapStyleDocument.h"

#include <charconv>
#include <string_view>

#include "platform/mapview/MapCamera.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"

namespace {

constexpr double kDefaultLineWidth = 1;

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "rgb", "rrggbb" or "rrggbbaa".
std::shared_ptr<UIColor> colorFromHex(std::string_view digits) {
    if (digits.size() == 3) {
        const std::string doubled{digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        return UIColor::colorWithHexDigits(doubled);
    }
    return UIColor::colorWithHexDigits(digits);
}

std::shared_ptr<UIColor> colorFromFunction(std::string_view text) {
    bool withAlpha = text.starts_with("rgba(");
    if ((!withAlpha && !text.starts_with("rgb(")) || !text.ends_with(")")) {
        return nullptr;
    }
    text.remove_prefix(withAlpha ? 5 : 4);
    text.remove_suffix(1);
    std::vector<double> components;
    for (;;) {
        auto comma = text.find(',');
        auto number = parseNumber(text.substr(0, comma));
        if (!number) {
            return nullptr;
        }
        components.push_back(*number);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (components.size() != (withAlpha ? 4u : 3u)) {
        return nullptr;
    }
    return UIColor::colorWithRed(components[0] / 255, components[1] / 255, components[2] / 255,
                                 withAlpha ? components[3] : 1);
}

// Nothing for a filter of a form that is not read.
std::optional<bool> passesFilter(const JSONValue& filter, const JSONValue& properties) {
    auto parts = filter.array();
    auto name = parts.empty() ? std::nullopt : parts[0].string();
    if (name == "all") {
        bool all = true;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            auto passes = passesFilter(parts[i], properties);
            if (!passes) {
                return std::nullopt;
            }
            all = all && *passes;
        }
        return all;
    }
    if ((name == "==" || name == "!=") && parts.size() == 3 && parts[1].string()) {
        bool equal = properties[*parts[1].string()] == parts[2];
        return name == "==" ? equal : !equal;
    }
    return std::nullopt;
}

std::optional<CLLocationCoordinate2D> coordinateFrom(const JSONValue& position) {
    auto values = position.array();
    if (values.size() < 2 || !values[0].number() || !values[1].number()) {
        return std::nullopt;
    }
    return CLLocationCoordinate2D{*values[1].number(), *values[0].number()};
}

std::vector<CLLocationCoordinate2D> lineFrom(const JSONValue& positions) {
    std::vector<CLLocationCoordinate2D> line;
    for (const auto& position : positions.array()) {
        if (auto coordinate = coordinateFrom(position)) {
            line.push_back(*coordinate);
        }
    }
    return line;
}

std::vector<JSONValue> featuresOf(const JSONValue& data) {
    auto type = data["type"].string().value_or("");
    if (type == "FeatureCollection") {
        return data["features"].array();
    }
    return {data};
}

void appendLines(const JSONValue& feature,
                 std::vector<std::vector<CLLocationCoordinate2D>>& lines) {
    JSONValue geometry = feature["type"].string() == "Feature" ? feature["geometry"] : feature;
    auto type = geometry["type"].string().value_or("");
    if (type == "LineString") {
        lines.push_back(lineFrom(geometry["coordinates"]));
    } else if (type == "MultiLineString") {
        for (const auto& part : geometry["coordinates"].array()) {
            lines.push_back(lineFrom(part));
        }
    }
}

}  // namespace

MapStyleDocument::MapStyleDocument(const JSONValue& style) {
    center_ = coordinateFrom(style["center"]);
    zoom_ = style["zoom"].number();
    for (const auto& layer : style["layers"].array()) {
        readLayer(layer, style["sources"]);
    }
}

void MapStyleDocument::readLayer(const JSONValue& layer, const JSONValue& sources) {
    if (layer["layout"]["visibility"].string() == "none") {
        return;
    }
    auto type = layer["type"].string().value_or("");
    if (type == "background") {
        if (auto color = colorFromText(layer["paint"]["background-color"].string().value_or(""))) {
            backgroundColor_ = std::move(color);
        }
        return;
    }
    JSONValue source = sources[layer["source"].string().value_or("")];
    if (type != "line" || source["type"].string() != "geojson" || !source["data"].isObject()) {
        return;
    }
    LineLayer lineLayer{colorFromText(layer["paint"]["line-color"].string().value_or("#000000")),
                        layer["paint"]["line-width"].number().value_or(kDefaultLineWidth),
                        {}};
    JSONValue filter = layer["filter"];
    for (const auto& feature : featuresOf(source["data"])) {
        auto passes = filter.isNull() ? std::optional<bool>(true)
                                      : passesFilter(filter, feature["properties"]);
        if (!passes) {
            return;
        }
        if (*passes) {
            appendLines(feature, lineLayer.lines);
        }
    }
    if (lineLayer.color && !lineLayer.lines.empty()) {
        lineLayers_.push_back(std::move(lineLayer));
    }
}

void MapStyleDocument::drawLines(const MapCamera& camera) const {
    for (const auto& layer : lineLayers_) {
        auto path = UIBezierPath::bezierPath();
        for (const auto& line : layer.lines) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                CGPoint point = camera.pointForCoordinate(line[i]);
                i == 0 ? path->moveToPoint(point) : path->addLineToPoint(point);
            }
        }
        path->setLineWidth(layer.width);
        layer.color->setStroke();
        path->stroke();
    }
}

std::shared_ptr<UIColor> MapStyleDocument::colorFromText(const std::string& text) {
    if (text.starts_with("#")) {
        return colorFromHex(std::string_view(text).substr(1));
    }
    return colorFromFunction(text);
}
