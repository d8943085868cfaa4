#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/UIFont.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"
#include "tests/drawing/KitArtwork.h"

namespace {

using Kit = ZelvanoStyleKit;

const UIColor kWhite{1, 1, 1, 1};
const UIColor kCAGreen{0.045, 0.351, 0.26, 1};
const UIColor kInterstateBlue{0.037, 0.312, 0.619, 1};
const UIColor kInterstateRed{0.791, 0, 0.045, 1};

class ShieldTest : public testing::TestWithParam<CGFloat> {
protected:
    void SetUp() override { KitArtwork::useKitFonts(); }

    std::shared_ptr<UIImage> shield(const std::function<void()>& draw,
                                    CGSize size = {48, 48}) const {
        return ImageProbe::render(size, GetParam(), [&](CGContext&) { draw(); });
    }

    // The box of the pixels where the number changed the shield, in a context of the size.
    std::optional<CGRect> numberInk(const std::function<void(const std::string&)>& draw,
                                    const std::string& number, CGSize size = {48, 48}) const {
        auto bare = shield([&] { draw(""); }, size);
        auto numbered = shield([&] { draw(number); }, size);
        std::optional<CGRect> box;
        CGFloat s = GetParam();
        for (int y = 0; y < numbered->pixelHeight(); ++y) {
            for (int x = 0; x < numbered->pixelWidth(); ++x) {
                auto a = *bare->pixelAt(x, y), b = *numbered->pixelAt(x, y);
                if (std::abs(a.red - b.red) + std::abs(a.green - b.green) +
                        std::abs(a.blue - b.blue) >
                    60) {
                    CGRect pixel{x / s, y / s, 1 / s, 1 / s};
                    if (!box) {
                        box = pixel;
                    } else {
                        CGFloat minX = std::min(box->minX(), pixel.minX());
                        CGFloat minY = std::min(box->minY(), pixel.minY());
                        box = CGRect{minX, minY, std::max(box->maxX(), pixel.maxX()) - minX,
                                     std::max(box->maxY(), pixel.maxY()) - minY};
                    }
                }
            }
        }
        return box;
    }

    void expectColour(const UIImage& image, CGFloat x, CGFloat y, const UIColor& color) const {
        auto probe = ImageProbe::at(image, x, y);
        EXPECT_TRUE(KitArtwork::near(probe, color))
            << "at (" << x << ", " << y << ") " << KitArtwork::describe(probe);
    }
};

TEST_P(ShieldTest, CAShieldIsAGreenSpadeWithAWhiteBorder) {
    auto image = shield([] { Kit::drawCAHighway(); });
    expectColour(*image, 24, 8, kCAGreen);
    expectColour(*image, 8, 42, kCAGreen);
    expectColour(*image, 0.6, 35, kWhite);
    expectColour(*image, 24, 47.3, kWhite);
    expectColour(*image, 47.4, 35, kWhite);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 2, 3), 0);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 1, 47.5), 0);
}

TEST_P(ShieldTest, USShieldIsPlainWhiteWithScallopsAndAPoint) {
    auto image = shield([] { Kit::drawUSHighway(""); });
    expectColour(*image, 8, 30, kWhite);
    expectColour(*image, 16.4, 3.5, kWhite);
    expectColour(*image, 23.6, 45.5, kWhite);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 16.4, 1.5), 0);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 1, 1), 0);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 3.5, 43), 0);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 20, 47.5), 0);
}

TEST_P(ShieldTest, InterstateHasARedBandAWhiteStripeAndABlueField) {
    auto image = shield([] { Kit::drawInterstate(""); });
    expectColour(*image, 10, 6, kInterstateRed);
    expectColour(*image, 10, 20, kInterstateBlue);
    expectColour(*image, 24.15, 44, kInterstateBlue);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 3, 1), 0);
    if (GetParam() >= 4) {
        // The stripe and the border are narrower than a pixel at scale 1.
        expectColour(*image, 24, 10.65, kWhite);
        expectColour(*image, 0.6, 18.5, kWhite);
        expectColour(*image, 47.6, 18.5, kWhite);
    }
}

TEST_P(ShieldTest, CANumberStartsAtTheBoxTopAndIsNeverClipped) {
    auto draw = [](const std::string& number) { Kit::drawCAHighway(number); };
    // Taller than the shield, so that lines below it show.
    auto oneLine = numberInk(draw, "88", {48, 96});
    auto threeLines = numberInk(draw, "88 88 88 88 88", {48, 96});
    ASSERT_TRUE(oneLine && threeLines);
    EXPECT_NEAR(threeLines->minY(), oneLine->minY(), 0.01);
    // The first line hangs from the rect's top and one line ends inside the rect.
    EXPECT_GT(oneLine->minY(), 14);
    EXPECT_LT(oneLine->maxY(), 40);
    EXPECT_GT(threeLines->maxY(), 41);
}

TEST_P(ShieldTest, USAndInterstateNumbersAreCentredAndCutAtTheirBoxes) {
    auto font = UIFont::fontWithName("HelveticaNeue-Bold", 24);
    ASSERT_TRUE(font);
    struct Case {
        std::function<void(const std::string&)> draw;
        CGFloat boxTop;
    };
    for (const Case& c : {Case{[](const std::string& n) { Kit::drawUSHighway(n); }, 11},
                          Case{[](const std::string& n) { Kit::drawInterstate(n); }, 12}}) {
        // A digit's ink sits on the box's middle, whole: the line's middle is the box's.
        auto single = numberInk(c.draw, "1");
        ASSERT_TRUE(single);
        EXPECT_NEAR(single->midY(), c.boxTop + 13, 0.8);
        EXPECT_GT(single->minY(), c.boxTop + 0.5);

        auto wrapped = numberInk(c.draw, "888 888");
        ASSERT_TRUE(wrapped);
        EXPECT_NEAR(wrapped->minY(), c.boxTop, 1 / GetParam() + 0.01);
        EXPECT_NEAR(wrapped->maxY(), c.boxTop + 26, 1 / GetParam() + 0.01);
    }
}

TEST_P(ShieldTest, NudgeMovesTheInterstateNumberSideways) {
    auto at = [](CGFloat nudge) {
        return [nudge](const std::string& n) { Kit::drawInterstate(n, nudge); };
    };
    auto centred = numberInk(at(0), "5");
    auto left = numberInk(at(-2), "5");
    ASSERT_TRUE(centred && left);
    EXPECT_NEAR(left->minX(), centred->minX() - 2, 0.01);
    EXPECT_NEAR(left->minY(), centred->minY(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Scales, ShieldTest, testing::Values(1.0, 4.0));

TEST(ShieldImage, IsRenderedAnewAt48PointsOnEveryCall) {
    KitArtwork::useKitFonts();
    CGFloat previous = UIGraphicsMainScreenScale();
    UIGraphicsSetMainScreenScale(2);
    auto first = Kit::imageOfInterstate("5", -2);
    auto second = Kit::imageOfInterstate("5", -2);
    auto defaults = Kit::imageOfUSHighway();
    auto explicitDefault = Kit::imageOfUSHighway("110");
    UIGraphicsSetMainScreenScale(previous);

    ASSERT_TRUE(first && second && defaults && explicitDefault);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->size(), (CGSize{48, 48}));
    EXPECT_DOUBLE_EQ(first->scale(), 2);
    EXPECT_TRUE(first->isResizable());
    EXPECT_EQ(*first->pngData(), *second->pngData());
    EXPECT_EQ(*defaults->pngData(), *explicitDefault->pngData());
    EXPECT_NE(*defaults->pngData(), *Kit::imageOfUSHighway("")->pngData());
}

}  // namespace
