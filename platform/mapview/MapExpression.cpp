#include "platform/mapview/MapExpression.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/mapview/VectorTile.h"

namespace {

using Arguments = std::vector<JSONValue>;
using Context = MapEvaluationContext;
using Operator = std::function<MapValue(const Arguments&, const Context&)>;

MapValue evaluate(const JSONValue& expression, const Context& context) {
    return MapExpression::evaluate(expression, context);
}

std::string geometryTypeName(const VectorTileFeature* feature) {
    if (!feature) {
        return "";
    }
    switch (feature->type) {
        case VectorTileFeature::GeometryType::point:
            return "Point";
        case VectorTileFeature::GeometryType::lineString:
            return "LineString";
        case VectorTileFeature::GeometryType::polygon:
            return "Polygon";
        case VectorTileFeature::GeometryType::unknown:
            break;
    }
    return "Unknown";
}

MapValue property(const Context& context, const std::string& name) {
    if (!context.feature) {
        return {};
    }
    auto found = context.feature->properties.find(name);
    return found == context.feature->properties.end() ? MapValue{} : found->second;
}

double mix(double from, double to, double t) {
    return from + (to - from) * t;
}

// Numbers and colours blend; anything else takes the lower stop's value.
MapValue blend(const MapValue& from, const MapValue& to, double t) {
    auto a = mapvalue::number(from);
    auto b = mapvalue::number(to);
    if (a && b) {
        return mix(*a, *b, t);
    }
    auto ca = mapvalue::color(from);
    auto cb = mapvalue::color(to);
    if (ca && cb) {
        return MapColor{mix(ca->red, cb->red, t), mix(ca->green, cb->green, t),
                        mix(ca->blue, cb->blue, t), mix(ca->alpha, cb->alpha, t)};
    }
    return from;
}

double interpolationFactor(double input, double lower, double upper, double base) {
    double span = upper - lower;
    if (span <= 0) {
        return 0;
    }
    double progress = input - lower;
    if (base == 1) {
        return progress / span;
    }
    return (std::pow(base, progress) - 1) / (std::pow(base, span) - 1);
}

struct Stop {
    double input;
    MapValue output;
};

MapValue interpolateStops(const std::vector<Stop>& stops, double input, double base) {
    if (stops.empty()) {
        return {};
    }
    if (input <= stops.front().input) {
        return stops.front().output;
    }
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (input <= stops[i].input) {
            double t = interpolationFactor(input, stops[i - 1].input, stops[i].input, base);
            return blend(stops[i - 1].output, stops[i].output, t);
        }
    }
    return stops.back().output;
}

MapValue stepStops(const std::vector<Stop>& stops, double input) {
    MapValue chosen = stops.empty() ? MapValue{} : stops.front().output;
    for (const auto& stop : stops) {
        if (input >= stop.input) {
            chosen = stop.output;
        }
    }
    return chosen;
}

// The legacy function form: {"base", "stops": [[input, output], ...], "property", "type"}.
MapValue evaluateFunction(const JSONValue& function, const Context& context) {
    auto name = function["property"].string();
    MapValue input = name ? property(context, *name) : MapValue{context.zoom};
    auto type = function["type"].string().value_or(name ? "" : "exponential");
    if (type == "identity") {
        return input;
    }
    if (type == "categorical") {
        for (const auto& stop : function["stops"].array()) {
            if (mapvalue::fromJSON(stop.array().empty() ? JSONValue() : stop.array()[0]) == input) {
                return mapvalue::fromJSON(stop.array()[1]);
            }
        }
        return mapvalue::fromJSON(function["default"]);
    }
    auto number = mapvalue::number(input);
    if (!number) {
        return mapvalue::fromJSON(function["default"]);
    }
    std::vector<Stop> stops;
    for (const auto& stop : function["stops"].array()) {
        auto pair = stop.array();
        if (pair.size() == 2 && pair[0].number()) {
            stops.push_back({*pair[0].number(), mapvalue::fromJSON(pair[1])});
        } else if (pair.size() == 2 && pair[0]["zoom"].number()) {
            stops.push_back({*pair[0]["zoom"].number(), mapvalue::fromJSON(pair[1])});
        }
    }
    if (type == "interval") {
        return stepStops(stops, *number);
    }
    return interpolateStops(stops, *number, function["base"].number().value_or(1));
}

bool lessThan(const MapValue& a, const MapValue& b, bool orEqual) {
    auto na = mapvalue::number(a);
    auto nb = mapvalue::number(b);
    if (na && nb) {
        return orEqual ? *na <= *nb : *na < *nb;
    }
    auto ta = mapvalue::text(a);
    auto tb = mapvalue::text(b);
    if (ta && tb) {
        return orEqual ? *ta <= *tb : *ta < *tb;
    }
    return false;
}

Operator comparison(std::function<bool(const MapValue&, const MapValue&)> compare) {
    return [compare](const Arguments& args, const Context& context) -> MapValue {
        if (args.size() < 3) {
            return {};
        }
        return compare(evaluate(args[1], context), evaluate(args[2], context));
    };
}

// The values an "in" or "match" label lists: one literal or an array of them.
std::vector<MapValue> labelValues(const JSONValue& label) {
    JSONValue list =
        label.isArray() && label.array().size() == 2 && label.array()[0].string() == "literal"
            ? label.array()[1]
            : label;
    if (!list.isArray()) {
        return {mapvalue::fromJSON(list)};
    }
    std::vector<MapValue> values;
    for (const auto& value : list.array()) {
        values.push_back(mapvalue::fromJSON(value));
    }
    return values;
}

std::vector<Stop> expressionStops(const Arguments& args, std::size_t first,
                                  const Context& context) {
    std::vector<Stop> stops;
    for (std::size_t i = first; i + 1 < args.size(); i += 2) {
        if (auto input = args[i].number()) {
            stops.push_back({*input, evaluate(args[i + 1], context)});
        }
    }
    return stops;
}

const std::map<std::string, Operator>& operators() {
    static const std::map<std::string, Operator> table = {
        {"literal",
         [](const Arguments& args, const Context&) -> MapValue {
             return args.size() == 2 ? mapvalue::fromJSON(args[1]) : MapValue{};
         }},
        {"get",
         [](const Arguments& args, const Context& context) -> MapValue {
             auto name =
                 args.size() >= 2 ? mapvalue::text(evaluate(args[1], context)) : std::nullopt;
             return name ? property(context, *name) : MapValue{};
         }},
        {"has",
         [](const Arguments& args, const Context& context) -> MapValue {
             auto name =
                 args.size() >= 2 ? mapvalue::text(evaluate(args[1], context)) : std::nullopt;
             return name && context.feature && context.feature->properties.contains(*name);
         }},
        {"geometry-type",
         [](const Arguments&, const Context& context) -> MapValue {
             return geometryTypeName(context.feature);
         }},
        {"zoom", [](const Arguments&, const Context& context) -> MapValue { return context.zoom; }},
        {"==", comparison([](const MapValue& a, const MapValue& b) { return a == b; })},
        {"!=", comparison([](const MapValue& a, const MapValue& b) { return a != b; })},
        {"<",
         comparison([](const MapValue& a, const MapValue& b) { return lessThan(a, b, false); })},
        {"<=",
         comparison([](const MapValue& a, const MapValue& b) { return lessThan(a, b, true); })},
        {">",
         comparison([](const MapValue& a, const MapValue& b) { return lessThan(b, a, false); })},
        {">=",
         comparison([](const MapValue& a, const MapValue& b) { return lessThan(b, a, true); })},
        {"all",
         [](const Arguments& args, const Context& context) -> MapValue {
             return std::all_of(args.begin() + 1, args.end(), [&](const JSONValue& arg) {
                 return mapvalue::truthy(evaluate(arg, context));
             });
         }},
        {"any",
         [](const Arguments& args, const Context& context) -> MapValue {
             return std::any_of(args.begin() + 1, args.end(), [&](const JSONValue& arg) {
                 return mapvalue::truthy(evaluate(arg, context));
             });
         }},
        {"!",
         [](const Arguments& args, const Context& context) -> MapValue {
             return args.size() == 2 && !mapvalue::truthy(evaluate(args[1], context));
         }},
        {"in",
         [](const Arguments& args, const Context& context) -> MapValue {
             if (args.size() != 3) {
                 return {};
             }
             MapValue needle = evaluate(args[1], context);
             if (auto haystack = args[2].string()) {
                 auto text = mapvalue::text(needle);
                 return text && haystack->find(*text) != std::string::npos;
             }
             auto values = labelValues(args[2]);
             return std::find(values.begin(), values.end(), needle) != values.end();
         }},
        {"match",
         [](const Arguments& args, const Context& context) -> MapValue {
             if (args.size() < 3) {
                 return {};
             }
             MapValue input = evaluate(args[1], context);
             std::size_t i = 2;
             for (; i + 1 < args.size(); i += 2) {
                 auto labels = labelValues(args[i]);
                 if (std::find(labels.begin(), labels.end(), input) != labels.end()) {
                     return evaluate(args[i + 1], context);
                 }
             }
             return i < args.size() ? evaluate(args[i], context) : MapValue{};
         }},
        {"coalesce",
         [](const Arguments& args, const Context& context) -> MapValue {
             for (std::size_t i = 1; i < args.size(); ++i) {
                 MapValue value = evaluate(args[i], context);
                 if (!std::holds_alternative<std::monostate>(value)) {
                     return value;
                 }
             }
             return {};
         }},
        {"case",
         [](const Arguments& args, const Context& context) -> MapValue {
             std::size_t i = 1;
             for (; i + 1 < args.size(); i += 2) {
                 if (mapvalue::truthy(evaluate(args[i], context))) {
                     return evaluate(args[i + 1], context);
                 }
             }
             return i < args.size() ? evaluate(args[i], context) : MapValue{};
         }},
        {"step",
         [](const Arguments& args, const Context& context) -> MapValue {
             if (args.size() < 3) {
                 return {};
             }
             auto input = mapvalue::number(evaluate(args[1], context));
             if (!input) {
                 return {};
             }
             std::vector<Stop> stops{{-INFINITY, evaluate(args[2], context)}};
             auto rest = expressionStops(args, 3, context);
             stops.insert(stops.end(), rest.begin(), rest.end());
             return stepStops(stops, *input);
         }},
        {"interpolate",
         [](const Arguments& args, const Context& context) -> MapValue {
             if (args.size() < 5) {
                 return {};
             }
             auto kind = args[1].array();
             auto name = kind.empty() ? std::nullopt : kind[0].string();
             double base = 1;
             if (name == "exponential" && kind.size() == 2) {
                 base = kind[1].number().value_or(1);
             } else if (name != "linear") {
                 return {};
             }
             auto input = mapvalue::number(evaluate(args[2], context));
             return input ? interpolateStops(expressionStops(args, 3, context), *input, base)
                          : MapValue{};
         }},
        {"to-string",
         [](const Arguments& args, const Context& context) -> MapValue {
             return args.size() == 2 ? mapvalue::display(evaluate(args[1], context)) : "";
         }},
        {"concat",
         [](const Arguments& args, const Context& context) -> MapValue {
             std::string text;
             for (std::size_t i = 1; i < args.size(); ++i) {
                 text += mapvalue::display(evaluate(args[i], context));
             }
             return text;
         }},
    };
    return table;
}

}  // namespace

MapValue MapExpression::evaluate(const JSONValue& expression, const MapEvaluationContext& context) {
    if (expression.isObject()) {
        return evaluateFunction(expression, context);
    }
    if (!expression.isArray()) {
        return mapvalue::fromJSON(expression);
    }
    auto args = expression.array();
    auto name = args.empty() ? std::nullopt : args[0].string();
    if (!name) {
        return {};
    }
    auto found = operators().find(*name);
    return found == operators().end() ? MapValue{} : found->second(args, context);
}

void MapExpression::collectUnknownOperators(const JSONValue& expression,
                                            std::set<std::string>& names) {
    auto args = expression.array();
    auto name = args.empty() ? std::nullopt : args[0].string();
    if (!name || *name == "literal") {
        return;
    }
    if (!operators().contains(*name)) {
        names.insert(*name);
        return;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        bool matchLabel = *name == "match" && i >= 2 && i % 2 == 0 && i + 1 < args.size();
        bool notAnExpression = (*name == "interpolate" && i == 1) || (*name == "in" && i == 2);
        if (!matchLabel && !notAnExpression) {
            collectUnknownOperators(args[i], names);
        }
    }
}
