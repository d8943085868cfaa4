#pragma once

#include <set>
#include <string>

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapValue.h"

struct VectorTileFeature;

// What an expression is evaluated against: the camera's zoom and, for data expressions, one
// feature.
struct MapEvaluationContext {
    double zoom = 0;
    const VectorTileFeature* feature = nullptr;
};

// A style value: a constant, a zoom or property function of the legacy form ({"stops": ...}),
// or an expression (["get", "name"], ["interpolate", ...]). An operator it does not know
// evaluates to null.
class MapExpression {
public:
    static MapValue evaluate(const JSONValue& expression, const MapEvaluationContext& context);
    // The operators of the value (and of its sub-expressions) that evaluation does not know.
    static void collectUnknownOperators(const JSONValue& expression, std::set<std::string>& names);
};
