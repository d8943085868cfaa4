#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ZVResponseKey.h"

namespace {

constexpr int kCaseCount = 65;

TEST(ZVResponseKey, EveryCaseRoundTripsThroughADistinctRawValue) {
    std::set<std::string> seen;
    for (int position = 0; position < kCaseCount; ++position) {
        const auto key = static_cast<ZVResponseKey>(position);
        const auto text = rawValue(key);
        ASSERT_FALSE(text.empty()) << "position " << position;
        EXPECT_TRUE(seen.insert(text).second) << "duplicate raw value " << text;
        EXPECT_EQ(fromRawValue<ZVResponseKey>(text), key) << text;
    }
    EXPECT_EQ(rawValue(ZVResponseKey::addressType), "Addr_type");
    EXPECT_EQ(static_cast<int>(ZVResponseKey::addressType), kCaseCount - 1);
}

TEST(ZVResponseKey, WireNamesThatDifferFromTheCaseNames) {
    struct Case {
        std::string text;
        std::optional<ZVResponseKey> key;
    };
    const Case cases[] = {
        {"provide", ZVResponseKey::provider},
        {"provider", std::nullopt},
        {"CountryCode", ZVResponseKey::countyCode},
        {"countyCode", std::nullopt},
        {"user-token", ZVResponseKey::userToken},
        {"userToken", std::nullopt},
        {"zelvano-lyra-root-url", ZVResponseKey::zelvanoLyraRootURL},
        {"t", ZVResponseKey::travelTimeInSeconds},
        {"distance", ZVResponseKey::totalDistanceInMiles},
        {"hwy", ZVResponseKey::highway},
        {"Address", ZVResponseKey::address},
        {"address", std::nullopt},
        {"", std::nullopt},
        {"lat ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromRawValue<ZVResponseKey>(c.text), c.key) << "'" << c.text << "'";
    }
}

}  // namespace
