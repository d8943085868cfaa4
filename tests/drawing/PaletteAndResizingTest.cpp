#include <gtest/gtest.h>

#include "drawing/UIColorZelvanoKit.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/UIColor.h"

namespace {

using Behavior = ZelvanoStyleKit::ResizingBehavior;

void expectComponents(const UIColor& color, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    EXPECT_NEAR(color.red(), r, 1e-9);
    EXPECT_NEAR(color.green(), g, 1e-9);
    EXPECT_NEAR(color.blue(), b, 1e-9);
    EXPECT_NEAR(color.alpha(), a, 1e-9);
}

TEST(ZelvanoStyleKitPalette, HoldsItsSixColoursAsOneObjectEach) {
    struct Case {
        std::shared_ptr<UIColor> (*read)();
        CGFloat r, g, b;
    };
    for (Case c :
         {Case{ZelvanoStyleKit::zVWhite, 1, 1, 1}, Case{ZelvanoStyleKit::zVRed, 0.678, 0, 0.067},
          Case{ZelvanoStyleKit::zVGreen, 0.427, 0.655, 0.075},
          Case{ZelvanoStyleKit::zVBlue, 0.09, 0.678, 0.859},
          Case{ZelvanoStyleKit::zVYellow, 0.867, 0.612, 0.082},
          Case{ZelvanoStyleKit::zVButtonTextColor, 0.404, 0.404, 0.404}}) {
        auto color = c.read();
        expectComponents(*color, c.r, c.g, c.b, 1);
        EXPECT_EQ(c.read(), color);
    }
}

struct BlendCase {
    const char* name;
    UIColor color;
    bool towardsWhite;
    CGFloat level;
    CGFloat r, g, b, a;
};

void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class UIColorBlend : public testing::TestWithParam<BlendCase> {};

TEST_P(UIColorBlend, BlendsEveryComponentByTheLevel) {
    const BlendCase& c = GetParam();
    UIColor before = c.color;
    auto result = c.towardsWhite ? highlight(c.color, c.level) : shadow(c.color, c.level);
    expectComponents(*result, c.r, c.g, c.b, c.a);
    EXPECT_EQ(c.color, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UIColorBlend,
    testing::Values(
        BlendCase{"blueShadow", {0.09, 0.678, 0.859, 1}, false, 0.5, 0.045, 0.339, 0.4295, 1},
        BlendCase{"blueHighlight", {0.09, 0.678, 0.859, 1}, true, 0.5, 0.545, 0.839, 0.9295, 1},
        BlendCase{"fullHighlight", {0.2, 0.4, 0.6, 0.3}, true, 1, 1, 1, 1, 1},
        BlendCase{"fullShadow", {0.2, 0.4, 0.6, 0.3}, false, 1, 0, 0, 0, 1},
        BlendCase{"noHighlight", {0.2, 0.4, 0.6, 0.3}, true, 0, 0.2, 0.4, 0.6, 0.3},
        BlendCase{"shadowRaisesAlpha", {1, 1, 1, 0.4}, false, 0.5, 0.5, 0.5, 0.5, 0.7},
        BlendCase{"levelNotClamped", {0.5, 0.5, 0.5, 1}, false, 2, -0.5, -0.5, -0.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIColorZelvanoKit, ReplacesOneComponentInTheHueSaturationBrightnessModel) {
    UIColor red(1, 0, 0, 1);
    expectComponents(*withAlpha(*ZelvanoStyleKit::zVWhite(), 0.5), 1, 1, 1, 0.5);
    expectComponents(*withHue(red, 1.0 / 3), 0, 1, 0, 1);
    expectComponents(*withSaturation(red, 0), 1, 1, 1, 1);
    expectComponents(*withBrightness(red, 0.5), 0.5, 0, 0, 1);
    expectComponents(*withAlpha(*ZelvanoStyleKit::zVBlue(), 0.7), 0.09, 0.678, 0.859, 0.7);
    expectComponents(red, 1, 0, 0, 1);
}

struct FitCase {
    const char* name;
    Behavior behavior;
    CGRect target;
    CGRect expected;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class ResizingApply : public testing::TestWithParam<FitCase> {};

TEST_P(ResizingApply, FitsTheDesignBoxCentredInTheTarget) {
    const FitCase& c = GetParam();
    EXPECT_EQ(apply(c.behavior, {0, 0, 32, 32}, c.target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResizingApply,
    testing::Values(
        FitCase{"aspectFit", Behavior::aspectFit, {0, 0, 100, 50}, {25, 0, 50, 50}},
        FitCase{"aspectFill", Behavior::aspectFill, {0, 0, 100, 50}, {0, -25, 100, 100}},
        FitCase{"stretch", Behavior::stretch, {0, 0, 100, 50}, {0, 0, 100, 50}},
        FitCase{"center", Behavior::center, {0, 0, 100, 50}, {34, 9, 32, 32}},
        FitCase{"offsetTarget", Behavior::aspectFit, {10, 20, 64, 32}, {26, 20, 32, 32}},
        FitCase{"equalTarget", Behavior::stretch, {0, 0, 32, 32}, {0, 0, 32, 32}},
        FitCase{"zeroTarget", Behavior::stretch, {0, 0, 0, 0}, {0, 0, 32, 32}},
        FitCase{"unknownRawValue", static_cast<Behavior>(7), {0, 0, 100, 50}, {25, 0, 50, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResizingBehavior, RawValuesOutsideZeroToThreeMakeNone) {
    for (std::int64_t raw : {0L, 1L, 2L, 3L}) {
        auto behavior = resizingBehaviorFromRawValue(raw);
        ASSERT_TRUE(behavior);
        EXPECT_EQ(rawValue(*behavior), raw);
    }
    for (std::int64_t raw : {std::int64_t{-1}, std::int64_t{4}, std::int64_t{7}, INT64_MIN}) {
        EXPECT_FALSE(resizingBehaviorFromRawValue(raw)) << raw;
    }
}

}  // namespace
