#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/JSONValue.h"

namespace {

const JSONValue kDocument = JSONValue::parse(R"({
    "text": "abc", "int": 42, "negative": -7, "float": 2.5, "integral": 3.0, "huge": 1e300,
    "edge": 9223372036854775807, "beyond": 18446744073709551615, "yes": true, "none": null,
    "texts": ["a", "b"], "mixed": ["a", 1], "object": {"inner": 1}, "list": [1, 2, 3]
})");

TEST(JSONValue, TypedViewsGiveNothingForOtherTypes) {
    struct Case {
        const char* key;
        std::optional<std::string> text;
        std::optional<double> number;
        std::optional<std::int64_t> integer;
        std::optional<bool> boolean;
    };
    const Case cases[] = {
        {"text", "abc", std::nullopt, std::nullopt, std::nullopt},
        {"int", std::nullopt, 42.0, 42, std::nullopt},
        {"negative", std::nullopt, -7.0, -7, std::nullopt},
        {"float", std::nullopt, 2.5, std::nullopt, std::nullopt},
        {"integral", std::nullopt, 3.0, 3, std::nullopt},
        {"huge", std::nullopt, 1e300, std::nullopt, std::nullopt},
        {"edge", std::nullopt, 9223372036854775807.0, INT64_MAX, std::nullopt},
        {"beyond", std::nullopt, 18446744073709551615.0, std::nullopt, std::nullopt},
        {"yes", std::nullopt, std::nullopt, std::nullopt, true},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"list", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto value = kDocument[c.key];
        EXPECT_EQ(value.string(), c.text);
        EXPECT_EQ(value.number(), c.number);
        EXPECT_EQ(value.integer(), c.integer);
        EXPECT_EQ(value.boolean(), c.boolean);
    }
}

TEST(JSONValue, LookupsOnNonObjectsAndMissingMembersAreNull) {
    EXPECT_TRUE(kDocument["missing"].isNull());
    EXPECT_TRUE(kDocument["list"]["0"].isNull());
    EXPECT_TRUE(kDocument["text"]["inner"].isNull());
    EXPECT_TRUE(kDocument["none"]["inner"]["deeper"].isNull());
    EXPECT_EQ(kDocument["object"]["inner"].integer(), 1);
    EXPECT_TRUE(kDocument["object"].array().empty());
    EXPECT_EQ(kDocument["list"].array().size(), 3u);
    // Reads leave the document as it was.
    EXPECT_EQ(kDocument.raw().size(), 14u);
}

TEST(JSONValue, ListsAndMaps) {
    EXPECT_EQ(kDocument["texts"].stringArray(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(kDocument["mixed"].stringArray(), std::nullopt);
    EXPECT_EQ(kDocument["text"].stringArray(), std::nullopt);
    auto members = kDocument["object"].object();
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->at("inner").integer(), 1);
    EXPECT_EQ(kDocument["list"].object(), std::nullopt);
}

TEST(JSONValue, ElementViewsOutliveTheirParentView) {
    std::vector<JSONValue> elements;
    {
        auto document = JSONValue::parse(R"([{"a": 1}, {"a": 2}])");
        elements = document.array();
    }
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1]["a"].integer(), 2);
}

TEST(JSONValue, ParseGivesNullForBytesThatAreNotOneJSONText) {
    for (const char* bytes : {"", "{", "nonsense", "{\"a\":1} trailing", "[1,]", "\xff\xfe"}) {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(JSONValue::parse(bytes).isNull());
    }
    EXPECT_EQ(JSONValue::parse("17").integer(), 17);
    EXPECT_EQ(JSONValue::parse("-0.0").integer(), 0);
    EXPECT_EQ(JSONValue::tryParse("{"), std::nullopt);
    EXPECT_TRUE(JSONValue::tryParse("null").has_value());
}

TEST(JSONValue, RefusesDocumentsNestedDeeperThanItCanSafelyWalk) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_FALSE(JSONValue::parse(nested(512)).isNull());
    EXPECT_TRUE(JSONValue::parse(nested(513)).isNull());
    EXPECT_TRUE(JSONValue::parse(nested(200000)).isNull());
    // Brackets inside texts do not count.
    auto text = "[\"" + std::string(2000, '[') + "\\\"\"]";
    EXPECT_EQ(JSONValue::parse(text).array().size(), 1u);
}

TEST(JSONValue, WriterReportsWhatJSONCannotHold) {
    EXPECT_EQ(JSONValue::write({{"a", 1}, {"b", "x"}}), R"({"a":1,"b":"x"})");
    EXPECT_EQ(JSONValue::write({{"a", std::nan("")}}), std::nullopt);
    EXPECT_EQ(JSONValue::write({1, std::numeric_limits<double>::infinity()}), std::nullopt);
    EXPECT_EQ(JSONValue::write({{"a", "\xff"}}), std::nullopt);
    auto roundTrip = JSONValue::parse(*kDocument.serialized());
    EXPECT_EQ(roundTrip, kDocument);
}

}  // namespace
