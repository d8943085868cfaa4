#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/foundation/JSONValue.h"
#include "platform/mapview/MapExpression.h"
#include "platform/mapview/MapFilter.h"
#include "platform/mapview/VectorTile.h"

namespace {

VectorTileFeature street() {
    VectorTileFeature feature;
    feature.id = 42;
    feature.type = VectorTileFeature::GeometryType::lineString;
    feature.properties = {{"class", std::string("street")},
                          {"name", std::string("Oak Avenue")},
                          {"lanes", 2.0},
                          {"oneway", true}};
    return feature;
}

TEST(MapFilterTable, LegacyAndExpressionFormsSelectTheRightFeatures) {
    auto feature = street();
    MapEvaluationContext context{15, &feature};
    struct Case {
        const char* filter;
        bool passes;
    };
    const Case cases[] = {
        {"null", true},
        {R"(["==", "class", "street"])", true},
        {R"(["==", "class", "motorway"])", false},
        {R"(["!=", "class", "motorway"])", true},
        {R"(["<", "lanes", 3])", true},
        {R"(["<=", "lanes", 2])", true},
        {R"([">", "lanes", 2])", false},
        {R"([">=", "lanes", 2])", true},
        {R"(["in", "class", "path", "street"])", true},
        {R"(["!in", "class", "path", "street"])", false},
        {R"(["has", "name"])", true},
        {R"(["!has", "name"])", false},
        {R"(["==", "$type", "LineString"])", true},
        {R"(["==", "$id", 42])", true},
        {R"(["all", ["==", "class", "street"], ["has", "lanes"]])", true},
        {R"(["any", ["==", "class", "path"], ["==", "lanes", 1]])", false},
        {R"(["none", ["==", "class", "path"]])", true},
        {R"(["==", ["get", "class"], "street"])", true},
        {R"(["!=", ["get", "class"], "street"])", false},
        {R"(["<", ["get", "lanes"], 1])", false},
        {R"([">", ["get", "lanes"], 1])", true},
        {R"(["==", ["geometry-type"], "LineString"])", true},
        {R"(["!", ["has", "bridge"]])", true},
        {R"(["in", ["get", "class"], ["literal", ["street", "path"]]])", true},
        {R"(["match", ["get", "class"], ["path", "track"], true, false])", false},
        {R"(["match", ["get", "class"], "street", true, false])", true},
        {R"(["all", ["==", ["get", "oneway"], true], ["any", false, ["has", "name"]]])", true},
        {R"(["==", ["get", "missing"], null])", true},
        {R"(["==", ["get", "lanes"], "2"])", false},
        {R"(["unknown-operator", 1])", false},
        {R"(["<", "name", 3])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(MapFilter::passes(JSONValue::parse(c.filter), context), c.passes);
    }
}

TEST(MapExpressionTable, ZoomAndDataValuesEvaluate) {
    auto feature = street();
    struct Case {
        const char* expression;
        double zoom;
        MapValue value;
    };
    const Case cases[] = {
        {"7", 10, 7.0},
        {R"("#fff")", 10, std::string("#fff")},
        {R"({"stops": [[10, 1], [14, 5]]})", 12, 3.0},
        {R"({"stops": [[10, 1], [14, 5]]})", 8, 1.0},
        {R"({"stops": [[10, 1], [14, 5]]})", 20, 5.0},
        {R"({"base": 2, "stops": [[10, 0], [12, 30]]})", 11, 10.0},
        {R"({"type": "interval", "stops": [[10, 1], [14, 5]]})", 13, 1.0},
        {R"({"property": "class", "type": "categorical", "stops": [["street", 3]], "default": 1})",
         10, 3.0},
        {R"({"stops": [[10, "#000000"], [20, "#ffffff"]]})", 15, MapColor{0.5, 0.5, 0.5, 1}},
        {R"(["interpolate", ["linear"], ["zoom"], 10, 2, 20, 12])", 15, 7.0},
        {R"(["interpolate", ["linear"], ["zoom"], 10, 2, 20, 12])", 25, 12.0},
        {R"(["interpolate", ["exponential", 2], ["zoom"], 10, 0, 12, 30])", 11, 10.0},
        {R"(["interpolate", ["linear"], ["get", "lanes"], 0, 0, 4, 8])", 0, 4.0},
        {R"(["step", ["zoom"], "small", 12, "medium", 16, "large"])", 11.9, std::string("small")},
        {R"(["step", ["zoom"], "small", 12, "medium", 16, "large"])", 12, std::string("medium")},
        {R"(["step", ["zoom"], "small", 12, "medium", 16, "large"])", 17, std::string("large")},
        {R"(["literal", "get"])", 0, std::string("get")},
        {R"(["coalesce", ["get", "ref"], ["get", "name"]])", 0, std::string("Oak Avenue")},
        {R"(["case", ["==", ["get", "class"], "path"], 1, [">", ["get", "lanes"], 1], 2, 3])", 0,
         2.0},
        {R"(["case", false, 1, 3])", 0, 3.0},
        {R"(["match", ["get", "lanes"], 1, "one", 2, "two", "many"])", 0, std::string("two")},
        {R"(["to-string", ["get", "lanes"]])", 0, std::string("2")},
        {R"(["concat", ["get", "name"], " ", ["get", "lanes"]])", 0, std::string("Oak Avenue 2")},
        {R"(["zoom"])", 13.5, 13.5},
        {R"(["heatmap-density"])", 0, MapValue{}},
        {R"(["interpolate", ["cubic-bezier", 0, 0, 1, 1], ["zoom"], 0, 0, 1, 1])", 0, MapValue{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        MapEvaluationContext context{c.zoom, &feature};
        EXPECT_EQ(MapExpression::evaluate(JSONValue::parse(c.expression), context), c.value);
    }
}

TEST(MapExpressionTable, UnknownOperatorsAreNamedOnce) {
    std::set<std::string> names;
    MapExpression::collectUnknownOperators(
        JSONValue::parse(R"(["case", ["within", {}], ["distance", {}], ["match", ["get", "a"],
            ["x", "y"], 1, 2], ["interpolate", ["linear"], ["zoom"], 1, 2]])"),
        names);
    MapFilter::collectUnknownOperators(
        JSONValue::parse(R"(["all", ["==", "class", "street"], ["within", {}]])"), names);
    EXPECT_EQ(names, (std::set<std::string>{"distance", "within"}));
}

}  // namespace
