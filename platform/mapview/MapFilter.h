#pragma once

#include <set>
#include <string>

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapExpression.h"

// A layer's filter, in the legacy form (["==", "class", "street"], ["in", "$type", ...],
// ["!has", "name"]) or as an expression (["==", ["get", "class"], "street"]). A null filter
// lets everything through.
class MapFilter {
public:
    static bool passes(const JSONValue& filter, const MapEvaluationContext& context);
    static void collectUnknownOperators(const JSONValue& filter, std::set<std::string>& names);
};
