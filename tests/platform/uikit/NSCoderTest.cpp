#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "platform/uikit/NSCoder.h"

namespace {

NSCoder coderFor(nlohmann::json values) {
    return NSCoder(JSONValue(std::move(values)), std::nullopt, "Panel.nib");
}

TEST(NSCoderTest, DecodesEachFormAndLeavesMissingKeysSilent) {
    NSCoder coder = coderFor({{"text", "Elm Street"}, {"flag", true}, {"number", 2.5}});
    testing::internal::CaptureStderr();

    EXPECT_EQ(coder.decodeStringForKey("text"), "Elm Street");
    EXPECT_EQ(coder.decodeBoolForKey("flag"), true);
    EXPECT_EQ(coder.decodeDoubleForKey("number"), 2.5);
    EXPECT_EQ(coder.decodeStringForKey("missing"), std::nullopt);
    EXPECT_EQ(coder.decodeBoolForKey("missing"), std::nullopt);
    EXPECT_EQ(coder.decodeDoubleForKey("missing"), std::nullopt);

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(NSCoderTest, AValueOfTheWrongFormDecodesAsNothingWithALineNamingFileAndKey) {
    NSCoder coder = coderFor({{"text", 3}, {"flag", "yes"}, {"number", "2.5"}});
    struct Case {
        const char* key;
        bool decoded;
        const char* line;
    };
    testing::internal::CaptureStderr();
    const Case cases[] = {
        {"text", coder.decodeStringForKey("text").has_value(),
         "NSCoder: Panel.nib: \"text\" is not a text; it is ignored\n"},
        {"flag", coder.decodeBoolForKey("flag").has_value(),
         "NSCoder: Panel.nib: \"flag\" is not true or false; it is ignored\n"},
        {"number", coder.decodeDoubleForKey("number").has_value(),
         "NSCoder: Panel.nib: \"number\" is not a number; it is ignored\n"},
    };
    const std::string console = testing::internal::GetCapturedStderr();
    for (const auto& c : cases) {
        EXPECT_FALSE(c.decoded) << c.key;
        EXPECT_NE(console.find(c.line), std::string::npos) << c.key << "\n" << console;
    }
}

}  // namespace
