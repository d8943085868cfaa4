#include <gtest/gtest.h>

#include "drawing/UIColorZelvanoKit.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "tests/drawing/ArtworkAtScale.h"
#include "tests/drawing/KitArtwork.h"

namespace {

using Kit = ZelvanoStyleKit;

const UIColor kBand{0.005, 0.005, 0.005, 0.7};
const UIColor kGreen{0.427, 0.655, 0.075, 1};
const UIColor kBarBand{0.2, 0.2, 0.2, 1};
const UIColor kTrack{0.045, 0.339, 0.4295, 1};
const UIColor kBlue{0.09, 0.678, 0.859, 1};
const UIColor kPauseBar{0.784, 0.784, 0.784, 1};

std::shared_ptr<UIImage> solidImage(CGSize size, const UIColor& color) {
    return ImageProbe::render(size, 1, [&](CGContext& context) {
        context.setFillColor(color);
        context.fillRect({{0, 0}, size});
    });
}

using TurnBanner = ArtworkAtScale;

TEST_P(TurnBanner, DefaultFramePaintsTheDesignBoxOnly) {
    auto image = render({340, 100}, [] { Kit::drawVisualTurnIndicator(); });
    expectColour(*image, 300, 75, kBand);
    expectColour(*image, 100, 75, kGreen);
    expectColour(*image, 162, 5, kGreen);
    expectColour(*image, 164, 5, kBand);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 100, 81), 0);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 321, 40), 0);
    EXPECT_EQ(ImageProbe::countInk(*image, {0, 80, 340, 20}, 1), 0);
}

TEST_P(TurnBanner, ApproachIndicatorStaysAtTheContextOrigin) {
    struct Case {
        CGRect frame;
        CGFloat width;
        CGPoint probe;
        UIColor expected;
    };
    for (const Case& c :
         {Case{{0, 0, 320, 80}, 0, {100, 75}, kBand}, Case{{0, 0, 320, 80}, 320, {319, 75}, kGreen},
          Case{{0, 0, 320, 80}, 400, {390, 75}, kGreen},
          Case{{10, 20, 320, 120}, 163, {5, 5}, kGreen},
          Case{{10, 20, 320, 120}, 163, {5, 90}, {0, 0, 0, 0}},
          Case{{10, 20, 320, 120}, 163, {325, 99}, kBand},
          Case{{10, 20, 320, 120}, 163, {100, 101}, {0, 0, 0, 0}}}) {
        auto image = render({420, 140}, [&] {
            Kit::drawVisualTurnIndicator(c.frame, Kit::zVGreen(), nullptr, c.width, "", "");
        });
        SCOPED_TRACE(testing::Message()
                     << "width " << c.width << " probe " << c.probe.x << "," << c.probe.y);
        expectColour(*image, c.probe.x, c.probe.y, c.expected);
    }
}

TEST_P(TurnBanner, PicturesSitUnscaledAtWholePointsInsideTheirBoxes) {
    UIColor red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    auto large = solidImage({100, 100}, red);
    auto small = solidImage({30, 30}, blue);
    // The frame's origin (2.5, 3.5) puts the pictures at (3, 4) and (83, 20); their boxes
    // start at (2.5, 3.5) and (82.5, 19.5).
    auto image = render({340, 100}, [&] {
        Kit::drawVisualTurnIndicatorWithSign({2.5, 3.5, 320, 80}, nullptr, small, large, 0, "", "");
    });
    auto isColour = [&](CGFloat x, CGFloat y, const UIColor& color) {
        return KitArtwork::near(ImageProbe::at(*image, x, y), color);
    };
    EXPECT_TRUE(isColour(3.1, 40, red));
    EXPECT_FALSE(isColour(2.9, 40, red));
    EXPECT_TRUE(isColour(40, 4.1, red));
    EXPECT_FALSE(isColour(40, 3.9, red));
    EXPECT_TRUE(isColour(81.5, 60, red));
    EXPECT_FALSE(isColour(83.1, 60, red));
    EXPECT_FALSE(isColour(40, 84, red));
    EXPECT_TRUE(isColour(100, 30, blue));
    EXPECT_TRUE(isColour(112.9, 49.9, blue));
    EXPECT_FALSE(isColour(100, 19.9, blue));
    EXPECT_FALSE(isColour(113.1, 30, blue));
}

TEST_P(TurnBanner, MissingPicturesAndColourPaintOnlyTheBand) {
    auto image = render({320, 80}, [] {
        Kit::drawVisualTurnIndicatorWithSign({0, 0, 320, 80}, nullptr, nullptr, nullptr, 163, "",
                                             "");
    });
    for (CGPoint p : {CGPoint{40, 40}, CGPoint{100, 30}, CGPoint{200, 30}, CGPoint{300, 60}}) {
        expectColour(*image, p.x, p.y, kBand);
    }
}

TEST_P(TurnBanner, TextsStartAtTheirBoxesAndAreCutAtThem) {
    auto withText = [&](bool sign, const std::string& street) {
        return render({320, 80}, [&] {
            if (sign) {
                Kit::drawVisualTurnIndicatorWithSign({0, 0, 320, 80}, nullptr, nullptr, nullptr, 0,
                                                     street, "");
            } else {
                Kit::drawVisualTurnIndicator({0, 0, 320, 80}, nullptr, nullptr, 0, street, "");
            }
        });
    };
    // The text is white and its shadow dark: count pixels brighter than the band.
    auto brightBounds = [](const UIImage& image) {
        std::optional<CGRect> box;
        CGFloat s = image.scale();
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                if (image.pixelAt(x, y)->red > 128) {
                    CGRect pixel{x / s, y / s, 1 / s, 1 / s};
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
        return box;
    };
    auto plain = brightBounds(*withText(false, "Main"));
    auto signed_ = brightBounds(*withText(true, "Main"));
    ASSERT_TRUE(plain && signed_);
    EXPECT_NEAR(plain->minX(), 80, 4);
    EXPECT_NEAR(signed_->minX(), 140, 4);
    EXPECT_GT(plain->minY(), 13);
    EXPECT_LT(plain->maxY(), 43);

    auto wrapped = brightBounds(*withText(false, "Quay Quay Quay Quay Quay"));
    ASSERT_TRUE(wrapped);
    EXPECT_NEAR(wrapped->minY(), 13, 1 / GetParam() + 0.01);
    EXPECT_NEAR(wrapped->maxY(), 43, 1 / GetParam() + 0.01);
    EXPECT_FALSE(brightBounds(*withText(false, "")));
}

INSTANTIATE_TEST_SUITE_P(Scales, TurnBanner, testing::Values(1.0, 4.0));

using RouteProgress = ArtworkAtScale;

TEST_P(RouteProgress, BandTrackAndFillFollowTheirLayout) {
    auto image = render({340, 100}, [] { Kit::drawRouteProgress(); });
    expectColour(*image, 300, 40, kBarBand);
    expectColour(*image, 300, 75, kTrack);
    expectColour(*image, 100, 75, kBlue);
    expectColour(*image, 162.5, 71, kBlue);
    expectColour(*image, 163.5, 71, kTrack);
    expectColour(*image, 100, 69.5, kBarBand);
    expectColour(*image, 19.5, 35, kPauseBar);
    expectColour(*image, 25.5, 35, kPauseBar);
    expectColour(*image, 11, 23, kBarBand);
    EXPECT_EQ(ImageProbe::countInk(*image, {0, 80, 340, 20}, 1), 0);
    EXPECT_EQ(ImageProbe::countInk(*image, {320, 0, 20, 100}, 1), 0);

    auto top = ImageProbe::at(*image, 22.5, 24);
    auto between = ImageProbe::at(*image, 22.5, 35);
    auto bottom = ImageProbe::at(*image, 22.5, 46);
    EXPECT_GT(top.red, between.red);
    EXPECT_GT(between.red, bottom.red);
    EXPECT_NEAR(top.red, 0.502 * 255, 12);
    EXPECT_NEAR(bottom.red, 0.306 * 255, 12);
}

TEST_P(RouteProgress, FillStaysAtTheContextOriginWhateverTheFrame) {
    struct Case {
        CGRect frame;
        CGFloat width;
        CGPoint probe;
        UIColor expected;
    };
    for (const Case& c :
         {Case{{0, 0, 320, 80}, 0, {100, 75}, kTrack}, Case{{0, 0, 320, 80}, 320, {319, 75}, kBlue},
          Case{{0, 0, 320, 80}, 400, {390, 75}, kBlue},
          Case{{10, 20, 360, 80}, 163, {100, 75}, kBlue},
          Case{{10, 20, 360, 80}, 163, {100, 95}, kTrack},
          Case{{10, 20, 360, 80}, 163, {365, 95}, kTrack}}) {
        auto image =
            render({420, 110}, [&] { Kit::drawRouteProgress(c.frame, c.width, "", "", ""); });
        SCOPED_TRACE(testing::Message()
                     << "width " << c.width << " probe " << c.probe.x << "," << c.probe.y);
        expectColour(*image, c.probe.x, c.probe.y, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RouteProgress, testing::Values(1.0, 4.0));

}  // namespace
