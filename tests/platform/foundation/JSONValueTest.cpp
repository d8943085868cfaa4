#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace {

constexpr const char* kDocumentText = R"({
    "text": "abc", "int": 42, "negative": -7, "float": 2.5, "integral": 3.0, "huge": 1e300,
    "edge": 9223372036854775807, "beyond": 18446744073709551615, "yes": true, "none": null,
    "texts": ["a", "b"], "mixed": ["a", 1], "object": {"inner": 1}, "list": [1, 2, 3]
})";
const JSONValue kDocument = JSONValue::parse(kDocumentText);
// The same document built in memory, as settings and hosts make values.
const JSONValue kBuiltDocument(nlohmann::json::parse(kDocumentText));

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
    for (const auto* document : {&kDocument, &kBuiltDocument}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (document == &kDocument ? " parsed" : " built"));
            auto value = (*document)[c.key];
            EXPECT_EQ(value.string(), c.text);
            EXPECT_EQ(value.number(), c.number);
            EXPECT_EQ(value.integer(), c.integer);
            EXPECT_EQ(value.boolean(), c.boolean);
            EXPECT_EQ(value.isNull(),
                      c.key == std::string("none") || c.key == std::string("missing"));
        }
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
    EXPECT_EQ(kDocument.object()->size(), 14u);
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
    EXPECT_EQ(JSONValue::tryParse(nested(513)), std::nullopt);
    // Objects count as arrays do, at any level.
    auto objectAt = [](int depth) {
        return "{\"a\":" + std::string(depth - 2, '[') + "{}" + std::string(depth - 2, ']') + "}";
    };
    EXPECT_TRUE(JSONValue::tryParse(objectAt(512)).has_value());
    EXPECT_EQ(JSONValue::tryParse(objectAt(513)), std::nullopt);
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
    EXPECT_EQ(kBuiltDocument, kDocument);
    EXPECT_EQ(kBuiltDocument.serialized(), kDocument.serialized());
    EXPECT_NE(kDocument["list"], kDocument["texts"]);
}

// Texts at the edges of JSON, each answered as the nlohmann parser answers it: refused, or
// the same value (written back to compare number kinds, repeated keys and escapes).
TEST(JSONValue, ParsesEdgeTextsAsTheNlohmannParserDoes) {
    const std::string cases[] = {
        "",
        "  ",
        "1 2",
        "{\"a\":1} trailing",
        "[1]//x",
        "['a']",
        "NaN",
        "Infinity",
        "\v[1]",
        "\xc2\xa0[1]",
        " \t\n\r[1] \r\n",
        "\xEF\xBB\xBF{\"a\":1}",
        "\xEF\xBB\xBF",
        "\xEF\xBB[1]",
        "[1]\xEF\xBB\xBF",
        "{\"a\":1,\"a\":2,\"b\":{\"c\":1,\"c\":[3]}}",
        "-0",
        "-0.0",
        "01",
        "1.",
        ".5",
        "+1",
        "1e",
        "1e400",
        "-1e400",
        "1e-400",
        "1e00000000000000000000001",
        "3.14159265358979323846264338327950288",
        "9223372036854775807",
        "-9223372036854775808",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775809",
        "[123456789012345678901234567890, -123456789012345678901234567890, 7]",
        "{\"id\":100000000000000000000,\"n\":\"100000000000000000000\",\"e\":"
        "1e00000000000000000000001}",
        "[\"\\\"18446744073709551616\", 18446744073709551616]",
        "[18446744073709551616, 01]",
        "[18446744073709551616, 1e400]",
        "[\"\xc3\x28\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "\xff\xfe",
        "[\"\\ud800\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800\\ud800\"]",
        "[\"\\ud83d\\ude00\"]",
        "[\"a\x01\"]",
        "[\"a\tb\"]",
        "[\"a\\u0000b\"]",
        "[\"\\x\"]",
        "[\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"]",
        "[\"\\uFFFF\", \"\xf0\x9f\x98\x80\"]",
        "true",
        "null",
        "\"x\"",
        "{\"\":{\"\":[]}}",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes);
        auto expected = nlohmann::json::parse(bytes, nullptr, false);
        auto parsed = JSONValue::tryParse(bytes);
        ASSERT_EQ(parsed.has_value(), !expected.is_discarded());
        if (parsed) {
            EXPECT_EQ(parsed->serialized(), expected.dump());
        }
    }
}

TEST(JSONValue, RepeatedKeysReadAsTheirLastMember) {
    auto document = JSONValue::parse(R"({"a": 1, "b": {"c": true}, "a": "last", "b": 2})");
    EXPECT_EQ(document["a"].string(), "last");
    EXPECT_EQ(document["b"].integer(), 2);
    auto members = document.object();
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->size(), 2u);
    EXPECT_EQ(members->at("a").string(), "last");
}

TEST(JSONValue, IntegersBeyondSixtyFourBitsReadAsTheNearestNumber) {
    auto document = JSONValue::parse(
        R"({"up": 18446744073709551616, "down": -9223372036854775809, "text": "18446744073709551616"})");
    EXPECT_EQ(document["up"].number(), 18446744073709551616.0);
    EXPECT_EQ(document["up"].integer(), std::nullopt);
    EXPECT_EQ(document["down"].number(), -9223372036854775808.0);
    EXPECT_EQ(document["down"].integer(), INT64_MIN);
    EXPECT_EQ(document["text"].string(), "18446744073709551616");
}

// nlohmann's parser stopped at a NUL and took what came before it for the whole text.
TEST(JSONValue, RefusesBytesAfterTheTextEvenBehindANul) {
    for (const auto& bytes : {std::string("{}\0", 3), std::string("[1]\0garbage", 11)}) {
        EXPECT_EQ(JSONValue::tryParse(bytes), std::nullopt);
    }
    EXPECT_EQ(JSONValue::parse(std::string("[\"a\\u0000\"]")).array().front().string(),
              std::string("a\0", 2));
}

// Each thread parses with a parser of its own; documents stay apart.
TEST(JSONValue, ThreadsParseAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::vector<JSONValue>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results] {
            for (int round = 0; round < kRounds; ++round) {
                auto text = "{\"thread\":" + std::to_string(t) +
                            ",\"round\":" + std::to_string(round) + ",\"pad\":\"" +
                            std::string(static_cast<std::size_t>(round * 37 % 5000), 'x') + "\"}";
                results[t].push_back(JSONValue::parse(text));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(results[t].size(), static_cast<std::size_t>(kRounds));
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(results[t][round]["thread"].integer(), t);
            EXPECT_EQ(results[t][round]["round"].integer(), round);
            EXPECT_EQ(results[t][round]["pad"].string()->size(),
                      static_cast<std::size_t>(round * 37 % 5000));
        }
    }
}

}  // namespace
