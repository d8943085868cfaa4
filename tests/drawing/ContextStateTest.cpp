#include <gtest/gtest.h>

#include <functional>

#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"
#include "tests/drawing/KitArtwork.h"

namespace {

using Kit = ZelvanoStyleKit;

struct RoutineCase {
    const char* name;
    std::function<void()> draw;
};

void PrintTo(const RoutineCase& c, std::ostream* out) {
    *out << c.name;
}

class ArtworkRoutine : public testing::TestWithParam<RoutineCase> {
protected:
    void SetUp() override { KitArtwork::useKitFonts(); }
};

// The caller's transform, clip and shadow survive every routine, and its saved states are
// all matched.
TEST_P(ArtworkRoutine, LeavesTheContextStateAsItFoundIt) {
    UIGraphicsBeginImageContextWithOptions({400, 200}, false, 2);
    auto context = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(context);
    context->translateBy(3, 4);
    context->clipToRect({0, 0, 380, 190});
    context->setShadow({1, 1}, 2, UIColor::colorWithRed(0, 0, 0, 0.25));
    auto transform = context->ctm();
    auto clip = context->clipBoundingBox();
    auto shadow = context->shadow();

    GetParam().draw();

    EXPECT_EQ(UIGraphicsGetCurrentContext(), context);
    EXPECT_EQ(context->gStateDepth(), 0);
    EXPECT_EQ(context->ctm(), transform);
    EXPECT_EQ(context->clipBoundingBox(), clip);
    EXPECT_EQ(context->shadow(), shadow);
    UIGraphicsEndImageContext();
}

// Outside a drawing pass there is nothing to draw into; no routine may reach for a context.
TEST_P(ArtworkRoutine, DrawsNothingAndReturnsWithoutACurrentContext) {
    ASSERT_FALSE(UIGraphicsGetCurrentContext());
    GetParam().draw();
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
}

INSTANTIATE_TEST_SUITE_P(
    Routines, ArtworkRoutine,
    testing::Values(
        RoutineCase{"turnBanner", [] { Kit::drawVisualTurnIndicator(); }},
        RoutineCase{"turnBannerWithSign",
                    [] {
                        Kit::drawVisualTurnIndicatorWithSign({0, 0, 320, 80}, Kit::zVRed(),
                                                             Kit::imageOfCAHighway(),
                                                             Kit::imageOfUTurnLeft());
                    }},
        RoutineCase{"routeProgress", [] { Kit::drawRouteProgress(); }},
        RoutineCase{"turnGlyph", [] { Kit::drawLeftAtTheFork(); }},
        RoutineCase{"caShield", [] { Kit::drawCAHighway(); }},
        RoutineCase{"usShield", [] { Kit::drawUSHighway("101 101"); }},
        RoutineCase{"interstateShield", [] { Kit::drawInterstate("5", -2); }},
        RoutineCase{"shieldImage", [] { Kit::imageOfInterstate(); }},
        RoutineCase{"stopButton",
                    [] {
                        Kit::drawStopNavigationButton({0, 0, 120, 30}, true);
                    }},
        RoutineCase{"resumeButton",
                    [] {
                        Kit::drawResumeNavigationButton({0, 0, 300, 52});
                    }},
        RoutineCase{"bigRedButton", [] { Kit::drawBigRedButton(); }},
        RoutineCase{"bigWhiteButton", [] { Kit::drawBigWhiteButton(); }},
        RoutineCase{"bigGreenButton", [] { Kit::drawBigGreenButton(); }},
        RoutineCase{"bigGrayButton",
                    [] {
                        Kit::drawBigGrayButton({0, 0, 1, 1}, 0, true, "");
                    }},
        RoutineCase{"closeButton",
                    [] {
                        Kit::drawCloseButton({0, 0, 64, 32}, Kit::ResizingBehavior::aspectFill);
                    }},
        RoutineCase{"closeButtonWithoutArea",
                    [] {
                        Kit::drawCloseButton({0, 0, 0, 40}, Kit::ResizingBehavior::stretch);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
