#include "platform/mapview/MapFilter.h"

#include <algorithm>

#include "platform/mapview/VectorTile.h"

namespace {

const std::set<std::string> kLegacyOnly = {"!in", "!has", "none"};
const std::set<std::string> kKeyed = {"==", "!=", "<", "<=", ">", ">=", "in", "has"};
const std::set<std::string> kCombining = {"all", "any", "none"};

// The legacy form names the key as a bare text: ["==", "class", "street"]. The expression
// form's operands are expressions, and only a literal compares against a text.
bool isLegacy(const std::vector<JSONValue>& parts, const std::string& name) {
    if (kLegacyOnly.contains(name)) {
        return true;
    }
    if (!kKeyed.contains(name) || parts.size() < 2 || !parts[1].string()) {
        return false;
    }
    return parts.size() == 2 || !parts[2].isArray();
}

MapValue legacyValue(const std::string& key, const MapEvaluationContext& context) {
    const auto* feature = context.feature;
    if (!feature) {
        return {};
    }
    if (key == "$type") {
        static const JSONValue geometryType(nlohmann::json::array({"geometry-type"}));
        return MapExpression::evaluate(geometryType, context);
    }
    if (key == "$id") {
        return feature->id ? MapValue{static_cast<double>(*feature->id)} : MapValue{};
    }
    auto found = feature->properties.find(key);
    return found == feature->properties.end() ? MapValue{} : found->second;
}

bool legacyPasses(const std::vector<JSONValue>& parts, const std::string& name,
                  const MapEvaluationContext& context) {
    std::string key = *parts[1].string();
    if (name == "has" || name == "!has") {
        bool has =
            key == "$type" || !std::holds_alternative<std::monostate>(legacyValue(key, context));
        return name == "has" ? has : !has;
    }
    MapValue value = legacyValue(key, context);
    if (name == "in" || name == "!in") {
        bool found = std::any_of(parts.begin() + 2, parts.end(), [&](const JSONValue& listed) {
            return mapvalue::fromJSON(listed) == value;
        });
        return name == "in" ? found : !found;
    }
    if (parts.size() != 3) {
        return false;
    }
    MapValue other = mapvalue::fromJSON(parts[2]);
    if (name == "==")
        return value == other;
    if (name == "!=")
        return value != other;
    auto a = mapvalue::number(value);
    auto b = mapvalue::number(other);
    auto ta = mapvalue::text(value);
    auto tb = mapvalue::text(other);
    if (!(a && b) && !(ta && tb)) {
        return false;
    }
    int order = a && b ? (*a < *b ? -1 : *a > *b ? 1 : 0) : ta->compare(*tb);
    if (name == "<")
        return order < 0;
    if (name == "<=")
        return order <= 0;
    if (name == ">")
        return order > 0;
    return order >= 0;
}

}  // namespace

bool MapFilter::passes(const JSONValue& filter, const MapEvaluationContext& context) {
    if (filter.isNull()) {
        return true;
    }
    if (auto flag = filter.boolean()) {
        return *flag;
    }
    auto parts = filter.array();
    auto name = parts.empty() ? std::nullopt : parts[0].string();
    if (!name) {
        return false;
    }
    if (kCombining.contains(*name)) {
        auto test = [&](const JSONValue& part) { return passes(part, context); };
        if (*name == "all")
            return std::all_of(parts.begin() + 1, parts.end(), test);
        if (*name == "any")
            return std::any_of(parts.begin() + 1, parts.end(), test);
        return std::none_of(parts.begin() + 1, parts.end(), test);
    }
    if (isLegacy(parts, *name)) {
        return legacyPasses(parts, *name, context);
    }
    return mapvalue::truthy(MapExpression::evaluate(filter, context));
}

void MapFilter::collectUnknownOperators(const JSONValue& filter, std::set<std::string>& names) {
    auto parts = filter.array();
    auto name = parts.empty() ? std::nullopt : parts[0].string();
    if (!name) {
        return;
    }
    if (kCombining.contains(*name)) {
        for (std::size_t i = 1; i < parts.size(); ++i) {
            collectUnknownOperators(parts[i], names);
        }
        return;
    }
    if (!isLegacy(parts, *name)) {
        MapExpression::collectUnknownOperators(filter, names);
    }
}
