#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "tests/drawing/ArtworkAtScale.h"
#include "tests/drawing/KitArtwork.h"

namespace {

using Kit = ZelvanoStyleKit;
using Behavior = ZelvanoStyleKit::ResizingBehavior;

const UIColor kRedBottom{0.698, 0.09, 0, 1};
const UIColor kRedTop{0.898, 0.361, 0.369, 1};
const UIColor kRedOutline{0.502, 0.098, 0.106, 1};
const UIColor kGreenBottom{0.459, 0.651, 0.012, 1};
const UIColor kGreenTop{0.686, 0.831, 0.349, 1};
const UIColor kGreenOutline{0.353, 0.498, 0.145, 1};

bool isWhite(const UIImage::Pixel& p) {
    return p.red > 245 && p.green > 245 && p.blue > 245 && p.alpha > 245;
}

// The box of the white pixels inside the region, in points.
std::optional<CGRect> whiteBounds(const UIImage& image, CGRect region) {
    std::optional<CGRect> box;
    CGFloat s = image.scale();
    for (int y = static_cast<int>(region.minY() * s); y < static_cast<int>(region.maxY() * s);
         ++y) {
        for (int x = static_cast<int>(region.minX() * s); x < static_cast<int>(region.maxX() * s);
             ++x) {
            auto pixel = image.pixelAt(x, y);
            if (!pixel || !isWhite(*pixel)) {
                continue;
            }
            CGFloat minX = box ? std::min(box->minX(), x / s) : x / s;
            CGFloat minY = box ? std::min(box->minY(), y / s) : y / s;
            CGFloat maxX = box ? std::max(box->maxX(), (x + 1) / s) : (x + 1) / s;
            CGFloat maxY = box ? std::max(box->maxY(), (y + 1) / s) : (y + 1) / s;
            box = CGRect{minX, minY, maxX - minX, maxY - minY};
        }
    }
    return box;
}

// The bodies' gradients leave a wider margin around the design colours.
class ButtonArtwork : public ArtworkAtScale {
protected:
    ButtonArtwork() : ArtworkAtScale(8) {}
};

struct BigButtonCase {
    const char* name;
    void (*draw)(CGRect, CGFloat, bool, const std::string&);
    UIColor bottom, top, outline;
};

void PrintTo(const BigButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class BigButton : public testing::TestWithParam<BigButtonCase> {
protected:
    void SetUp() override { KitArtwork::useKitFonts(); }
};

TEST_P(BigButton, GradientTurnsOverWhenHighlightedAndTheOutlineLiesInsideTheFrame) {
    const BigButtonCase& c = GetParam();
    for (bool highlighted : {false, true}) {
        auto image = ImageProbe::render({360, 90}, 4, [&](CGContext&) {
            c.draw({26, 35, 310, 38}, 16, highlighted, "Action");
        });
        SCOPED_TRACE(highlighted ? "highlighted" : "plain");
        const UIColor& nearBottom = highlighted ? c.top : c.bottom;
        const UIColor& nearTop = highlighted ? c.bottom : c.top;
        EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*image, 40, 71.6), nearBottom, 6));
        EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*image, 40, 36.4), nearTop, 6));
        EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*image, 26.9, 54), c.outline, 3));
        EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*image, 335.1, 54), c.outline, 3));
        EXPECT_EQ(ImageProbe::alphaAt(*image, 26.6, 54), 0);
        EXPECT_EQ(ImageProbe::alphaAt(*image, 180, 35.6), 0);
        EXPECT_EQ(ImageProbe::countInk(*image, {0, 73, 360, 17}, 1), 0);
    }
}

TEST_P(BigButton, TextIsCentredOnTheBody) {
    const BigButtonCase& c = GetParam();
    auto plain = ImageProbe::render({360, 90}, 2, [&](CGContext&) {
        c.draw({26, 35, 310, 38}, 16, false, "");
    });
    auto text = ImageProbe::render({360, 90}, 2, [&](CGContext&) {
        c.draw({26, 35, 310, 38}, 16, false, "Action");
    });
    std::optional<CGRect> box;
    for (int y = 0; y < text->pixelHeight(); ++y) {
        for (int x = 0; x < text->pixelWidth(); ++x) {
            auto a = *plain->pixelAt(x, y), b = *text->pixelAt(x, y);
            if (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) >
                90) {
                CGRect pixel{x / 2.0, y / 2.0, 0.5, 0.5};
                box = box ? CGRect{std::min(box->minX(), pixel.minX()),
                                   std::min(box->minY(), pixel.minY()),
                                   std::max(box->maxX(), pixel.maxX()) -
                                       std::min(box->minX(), pixel.minX()),
                                   std::max(box->maxY(), pixel.maxY()) -
                                       std::min(box->minY(), pixel.minY())}
                          : pixel;
            }
        }
    }
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->midX(), 181, 2);
    EXPECT_GT(box->minY(), 36);
    EXPECT_LT(box->maxY(), 72);
}

INSTANTIATE_TEST_SUITE_P(Members, BigButton,
                         testing::Values(BigButtonCase{"red", Kit::drawBigRedButton, kRedBottom,
                                                       kRedTop, kRedOutline},
                                         BigButtonCase{"green", Kit::drawBigGreenButton,
                                                       kGreenBottom, kGreenTop, kGreenOutline},
                                         BigButtonCase{"white",
                                                       Kit::drawBigWhiteButton,
                                                       {0.92, 0.92, 0.92, 1},
                                                       {1, 1, 1, 1},
                                                       {0.404, 0.404, 0.404, 1}},
                                         BigButtonCase{"gray",
                                                       Kit::drawBigGrayButton,
                                                       {0.306, 0.314, 0.314, 0.7},
                                                       {0.502, 0.514, 0.514, 0.7},
                                                       {0.235, 0.243, 0.243, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

using StopButton = ButtonArtwork;

TEST_P(StopButton, DefaultLayoutPlacesRingHandAndText) {
    auto image = render({360, 90}, [] { Kit::drawStopNavigationButton(); });
    expectColour(*image, 200, 70.5, kRedBottom);
    expectColour(*image, 200, 25.5, kRedTop);
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 94.7, 48.71)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 116.7, 48.71)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 105.71, 37.2)));
    EXPECT_FALSE(isWhite(ImageProbe::at(*image, 97.2, 48.71)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 106, 51.5)));
    EXPECT_FALSE(isWhite(ImageProbe::at(*image, 106, 40)));
    EXPECT_LT(ImageProbe::at(*image, 92.7, 48.71).red, ImageProbe::at(*image, 60, 48.71).red - 15);

    auto text = whiteBounds(*image, {118, 24, 240, 48});
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->midX(), 193.5, 2);
    EXPECT_NEAR(text->midY(), 48, 3);
    EXPECT_GT(text->minX(), 124);
    EXPECT_LT(text->maxX(), 263);
}

TEST_P(StopButton, IconKeepsItsOffsetsWhileTheTextFollowsTheFrame) {
    auto image = render({460, 140}, [] { Kit::drawStopNavigationButton({26, 23, 400, 100}); });
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 94.7, 48.71)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 106, 51.5)));
    auto text = whiteBounds(*image, {118, 24, 320, 98});
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->midX(), 226 + 17.5, 2);
    EXPECT_NEAR(text->midY(), 73, 3);
}

TEST_P(StopButton, HighlightedTurnsOnlyTheGradientOver) {
    auto plain = render({360, 90}, [] { Kit::drawStopNavigationButton({26, 23, 300, 50}, false); });
    auto pressed = render({360, 90}, [] {
        Kit::drawStopNavigationButton({26, 23, 300, 50}, true);
    });
    expectColour(*pressed, 200, 70.5, kRedTop);
    expectColour(*pressed, 200, 25.5, kRedBottom);
    EXPECT_EQ(whiteBounds(*plain, {60, 20, 300, 56}), whiteBounds(*pressed, {60, 20, 300, 56}));
}

INSTANTIATE_TEST_SUITE_P(Scales, StopButton, testing::Values(1.0, 4.0));

using ResumeButton = ButtonArtwork;

TEST_P(ResumeButton, DefaultLayoutPlacesTriangleAndText) {
    auto image = render({360, 190}, [] { Kit::drawResumeNavigationButton(); });
    expectColour(*image, 40, 168.5, kGreenBottom);
    expectColour(*image, 40, 23.5, kGreenTop);
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 160, 69.71)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 153.71 + 42.5, 45.71 + 24)));
    EXPECT_FALSE(isWhite(ImageProbe::at(*image, 153.71 + 44.6, 45.71 + 24)));
    EXPECT_FALSE(isWhite(ImageProbe::at(*image, 153.1, 69.71)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 155.5, 52)));
    EXPECT_TRUE(isWhite(ImageProbe::at(*image, 155.5, 87.5)));

    auto text = whiteBounds(*image, {20, 100, 320, 60});
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->midX(), 176, 2);
    EXPECT_GE(text->minY(), 104);
    EXPECT_LE(text->maxY(), 131);
}

TEST_P(ResumeButton, IconBoxFollowsTheWidthFormula) {
    struct Case {
        CGRect frame;
        CGFloat iconX;
    };
    for (Case c : {Case{{0, 0, 300, 150}, 127.71}, Case{{0, 0, 301, 150}, 127.71},
                   Case{{0, 0, 302, 150}, 128.71}, Case{{10, 0, 44, 150}, 9.71}}) {
        auto image = render({320, 160}, [&] { Kit::drawResumeNavigationButton(c.frame); });
        auto triangle = whiteBounds(*image, {c.frame.minX() - 5, 40, 60 + c.frame.width(), 20});
        ASSERT_TRUE(triangle) << c.frame.width();
        EXPECT_NEAR(triangle->minX(), c.iconX, 1 / GetParam() + 0.05) << c.frame.width();
    }
}

TEST_P(ResumeButton, TextBoxOfNoHeightShowsNoText) {
    auto image = render({320, 100}, [] { Kit::drawResumeNavigationButton({0, 0, 300, 83}); });
    EXPECT_FALSE(whiteBounds(*image, {0, 74, 320, 26}));
    EXPECT_TRUE(whiteBounds(*image, {0, 25, 320, 45}));
}

INSTANTIATE_TEST_SUITE_P(Scales, ResumeButton, testing::Values(1.0, 4.0));

// The X as the polygon of its twelve corners, in design coordinates.
bool insideX(CGPoint design) {
    static const auto polygon = [] {
        auto path = UIBezierPath::bezierPath();
        const CGPoint corners[] = {{25.6, 0},  {16, 9.6},  {6.4, 0},   {0, 6.4},
                                   {9.6, 16},  {0, 25.6},  {6.4, 32},  {16, 22.4},
                                   {25.6, 32}, {32, 25.6}, {22.4, 16}, {32, 6.4}};
        path->moveToPoint(corners[0]);
        for (CGPoint corner : corners) {
            path->addLineToPoint(corner);
        }
        path->closePath();
        return path;
    }();
    return polygon->containsPoint(design);
}

struct CloseCase {
    const char* name;
    CGRect frame;
    std::int64_t resizing;
    CGRect fitted;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class CloseButton : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseButton, FillsItsExactPolygonFittedIntoTheFrame) {
    const CloseCase& c = GetParam();
    auto image = ImageProbe::render({80, 48}, 4, [&](CGContext& context) {
        context.translateBy(8, 8);
        Kit::drawCloseButton(c.frame, c.resizing);
    });
    const UIColor red{0.737, 0.098, 0.078, 1};
    int checked = 0;
    for (CGFloat y = 0.125; y < 48; y += 0.5) {
        for (CGFloat x = 0.125; x < 80; x += 0.5) {
            auto toDesign = [&](CGFloat px, CGFloat py) {
                return CGPoint{(px - 8 - c.fitted.minX()) * 32 / c.fitted.width(),
                               (py - 8 - c.fitted.minY()) * 32 / c.fitted.height()};
            };
            bool inside = insideX(toDesign(x, y));
            bool clear = true;
            for (CGPoint d :
                 {CGPoint{-0.6, 0}, CGPoint{0.6, 0}, CGPoint{0, -0.6}, CGPoint{0, 0.6}}) {
                clear = clear && insideX(toDesign(x + d.x, y + d.y)) == inside;
            }
            if (!clear) {
                continue;
            }
            ++checked;
            auto pixel = ImageProbe::at(*image, x, y);
            if (inside) {
                ASSERT_TRUE(KitArtwork::near(pixel, red)) << x << ", " << y;
            } else {
                ASSERT_EQ(pixel.alpha, 0) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseButton,
    testing::Values(CloseCase{"unscaled", {0, 0, 32, 32}, 0, {0, 0, 32, 32}},
                    CloseCase{"aspectFit", {0, 0, 64, 32}, 0, {16, 0, 32, 32}},
                    CloseCase{"stretch", {0, 0, 64, 32}, 2, {0, 0, 64, 32}},
                    CloseCase{"center", {0, 0, 64, 32}, 3, {16, 0, 32, 32}},
                    CloseCase{"aspectFill", {0, 0, 64, 32}, 1, {0, -16, 64, 64}},
                    CloseCase{"zeroFrame", {0, 0, 0, 0}, 2, {0, 0, 32, 32}},
                    CloseCase{"unknownRawValue", {0, 0, 64, 32}, 7, {16, 0, 32, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
