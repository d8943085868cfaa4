#include <gtest/gtest.h>

#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/UIColor.h"

namespace {

TEST(CGRect, ReadsNegativeSizesStandardised) {
    CGRect flipped{10, 20, -4, -6};
    EXPECT_DOUBLE_EQ(flipped.minX(), 6);
    EXPECT_DOUBLE_EQ(flipped.maxX(), 10);
    EXPECT_DOUBLE_EQ(flipped.minY(), 14);
    EXPECT_DOUBLE_EQ(flipped.maxY(), 20);
    EXPECT_DOUBLE_EQ(flipped.width(), 4);
    EXPECT_DOUBLE_EQ(flipped.height(), 6);
    EXPECT_DOUBLE_EQ(flipped.midX(), 8);
    EXPECT_EQ(flipped, CGRect(6, 14, 4, 6));
    EXPECT_NE(flipped, CGRect(10, 20, 4, 6));
}

TEST(CGRect, ContainsIsHalfOpenAndIntersectionMayBeEmpty) {
    CGRect box{0, 0, 10, 10};
    EXPECT_TRUE(box.contains({0, 0}));
    EXPECT_FALSE(box.contains({10, 5}));
    EXPECT_EQ(box.intersection({5, 5, 10, 10}), CGRect(5, 5, 5, 5));
    EXPECT_EQ(box.intersection({20, 20, 1, 1}), CGRect::zero());
}

TEST(CGAffineTransform, TranslatedByAppliesTheTranslationFirst) {
    auto transform = CGAffineTransform::scale(2, 3).translatedBy(10, 1);
    EXPECT_EQ(transform.apply({1, 1}), (CGPoint{22, 6}));
    auto back = transform.inverted().apply(transform.apply({-4, 7}));
    EXPECT_NEAR(back.x, -4, 1e-12);
    EXPECT_NEAR(back.y, 7, 1e-12);
    EXPECT_TRUE(CGAffineTransform::scale(0, 1).inverted().isIdentity());
}

struct HSBCase {
    CGFloat hue, saturation, brightness;
    CGFloat red, green, blue;
};

class UIColorHSB : public testing::TestWithParam<HSBCase> {};

TEST_P(UIColorHSB, ConvertsBothWays) {
    const HSBCase& c = GetParam();
    auto color = UIColor::colorWithHue(c.hue, c.saturation, c.brightness, 0.25);
    EXPECT_NEAR(color->red(), c.red, 1e-9);
    EXPECT_NEAR(color->green(), c.green, 1e-9);
    EXPECT_NEAR(color->blue(), c.blue, 1e-9);
    EXPECT_DOUBLE_EQ(color->alpha(), 0.25);

    CGFloat h = -1, s = -1, b = -1, a = -1;
    ASSERT_TRUE(UIColor(c.red, c.green, c.blue, 0.25).getHue(&h, &s, &b, &a));
    if (c.saturation > 0) {
        EXPECT_NEAR(h, c.hue, 1e-9);
    }
    EXPECT_NEAR(s, c.saturation, 1e-9);
    EXPECT_NEAR(b, c.brightness, 1e-9);
    EXPECT_DOUBLE_EQ(a, 0.25);
}

INSTANTIATE_TEST_SUITE_P(Cases, UIColorHSB,
                         testing::Values(HSBCase{0, 1, 1, 1, 0, 0}, HSBCase{1.0 / 3, 1, 1, 0, 1, 0},
                                         HSBCase{2.0 / 3, 1, 0.5, 0, 0, 0.5},
                                         HSBCase{1.0 / 6, 0.5, 1, 1, 1, 0.5},
                                         HSBCase{0.9, 1, 1, 1, 0, 0.6},
                                         HSBCase{0, 0, 0.4, 0.4, 0.4, 0.4}));

TEST(UIColor, HueOfOneWrapsToRedAndOutOfRangeInputsAreClamped) {
    auto full = UIColor::colorWithHue(1, 1, 1, 1);
    EXPECT_EQ(*full, UIColor(1, 0, 0, 1));
    auto over = UIColor::colorWithHue(0, 2, -1, 1);
    EXPECT_EQ(*over, UIColor(0, 0, 0, 1));
}

TEST(UIColor, HexDigitsGiveRGBAOrNothing) {
    auto opaque = UIColor::colorWithHexDigits("FF8000");
    ASSERT_TRUE(opaque);
    EXPECT_EQ(*opaque, UIColor(1, 128 / 255.0, 0, 1));
    auto translucent = UIColor::colorWithHexDigits("00ff0080");
    ASSERT_TRUE(translucent);
    EXPECT_EQ(*translucent, UIColor(0, 1, 0, 128 / 255.0));
    for (const char* refused :
         {"", "fff", "12345", "1234567", "gg0000", "-f0000", "+f0000", "ff 000", "ff00000000"}) {
        EXPECT_FALSE(UIColor::colorWithHexDigits(refused)) << refused;
    }
}

}  // namespace
