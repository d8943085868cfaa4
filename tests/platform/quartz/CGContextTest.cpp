/*
 * Draws small scenes through CGContext and the UIGraphics functions, then checks the resulting
 * pixels or the context's reported state. Most scenes run in a callback given to
 * ImageProbe::render, which takes a size in points and a scale and returns the image to probe. The
 * scale-dependent tests run at more than one scale with the same expected point coordinates. The
 * UIGraphics tests work on the stack of current contexts directly, so each begin or push there
 * needs its matching end or pop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGGradient.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"
#include "tests/platform/quartz/ImageProbe.h"

namespace {

const UIImage::Pixel kRed{255, 0, 0, 255};
const UIImage::Pixel kBlue{0, 0, 255, 255};
const UIImage::Pixel kClear{0, 0, 0, 0};

// The parameter is the number of pixels per point.
class CGContextAtScale : public testing::TestWithParam<CGFloat> {};

TEST_P(CGContextAtScale, FillCoversExactlyTheRect) {
    auto image = ImageProbe::render({10, 10}, GetParam(), [](CGContext& context) {
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({2, 3, 5, 4});
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(10 * GetParam()));
    // The bounds are expected in points, so the same rectangle must come back at each scale, with
    // no fringe of partly covered pixels.
    EXPECT_EQ(ImageProbe::inkBounds(*image), CGRect(2, 3, 5, 4));
    EXPECT_EQ(ImageProbe::at(*image, 4, 5), kRed);
}

TEST_P(CGContextAtScale, ShadowFallsAtItsOffsetInPointsWhateverTheTransform) {
    auto image = ImageProbe::render({30, 12}, GetParam(), [](CGContext& context) {
        context.scaleBy(2, 2);
        // The offset must ignore the doubled transform. Were it scaled to 12, the shadow would
        // cover x 16 to 22, leaving 13 clear and turning 17 blue. Zero blur keeps the edges hard
        // enough for exact colours.
        context.setShadow({6, 0}, 0, UIColor::colorWithRed(0, 0, 1, 1));
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({2, 2, 3, 3});
    });
    // The square covers x 4...10 in points and its shadow x 10...16.
    EXPECT_EQ(ImageProbe::at(*image, 7, 7), kRed);
    EXPECT_EQ(ImageProbe::at(*image, 13, 7), kBlue);
    EXPECT_EQ(ImageProbe::at(*image, 17, 7), kClear);
}

TEST_P(CGContextAtScale, BlurSpreadsTheShadowByPointsNotPixels) {
    auto image = ImageProbe::render({30, 30}, GetParam(), [](CGContext& context) {
        context.setShadow({0, 0}, 4, UIColor::blackColor());
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({10, 10, 10, 10});
    });
    EXPECT_EQ(ImageProbe::at(*image, 15, 15), kRed);
    // The square ends at x = 20, so the probes lie 1, 3 and 8 points outside it. The limits are
    // loose because they check that the shadow fades with distance, not its exact curve. A blur
    // measured in pixels would be four times narrower in points at scale 4.
    int nearEdge = ImageProbe::alphaAt(*image, 21, 15);
    EXPECT_GT(nearEdge, 40);
    EXPECT_LT(nearEdge, 200);
    EXPECT_GT(nearEdge, ImageProbe::alphaAt(*image, 23, 15));
    EXPECT_LT(ImageProbe::alphaAt(*image, 28, 15), 8);
}

// Only the drawn ink is blurred, so a shape's shadow cannot depend on how large the context
// around it is; a shape just outside the clip still casts its shadow into it.
TEST_P(CGContextAtScale, ShadowIsTheSameInALargeContextAndReachesInFromOutsideTheClip) {
    // The first shape spans x 14 to 26 and its shadow 17 to 29, so x = 28 shows shadow alone. The
    // second spans x 2 to 8, wholly left of the clip at 10, but its shadow reaches 11 and must
    // show at 10.5.
    auto draw = [](CGContext& context) {
        context.clipToRect({10, 0, 30, 40});
        context.setShadow({3, 2}, 4, UIColor::colorWithRed(0, 0, 1, 1));
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({14, 10, 12, 8});
        context.fillRect({2, 20, 6, 6});
    };
    auto small = ImageProbe::render({40, 40}, GetParam(), draw);
    auto large = ImageProbe::render({400, 800}, GetParam(), draw);
    ASSERT_TRUE(small && large);
    int differing = 0;
    for (int y = 0; y < small->pixelHeight(); ++y) {
        for (int x = 0; x < small->pixelWidth(); ++x) {
            // Loops over the small image's pixels, which exist in the large one too, and counts
            // those that differ. A difference of one level is allowed for rounding.
            auto a = *small->pixelAt(x, y), b = *large->pixelAt(x, y);
            differing += std::abs(a.alpha - b.alpha) > 1 || std::abs(a.blue - b.blue) > 1;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ImageProbe::alphaAt(*large, 28, 14), 40);
    EXPECT_GT(ImageProbe::alphaAt(*large, 10.5, 25), 40);
    EXPECT_EQ(ImageProbe::alphaAt(*large, 5, 23), 0);
}

// At scale 1 points and pixels coincide, so mixing them up would go unnoticed; scale 4 tells them
// apart.
INSTANTIATE_TEST_SUITE_P(Scales, CGContextAtScale, testing::Values(1.0, 4.0));

TEST(CGContext, SavedStateHoldsColoursShadowTransformAndClip) {
    UIGraphicsBeginImageContextWithOptions({40, 40}, false, 1);
    auto context = UIGraphicsGetCurrentContext();
    context->setFillColor({1, 0, 0, 1});
    context->setStrokeColor({0, 1, 0, 1});
    context->setShadow({1, 2}, 3, UIColor::blackColor());
    context->translateBy(5, 5);
    context->clipToRect({0, 0, 20, 20});
    auto clip = context->clipBoundingBox();
    auto transform = context->ctm();

    // Between save and restore, the fill, stroke, shadow, transform and clip are each changed, so
    // a property left out of the saved state would keep its new value and fail below.
    context->saveGState();
    context->setFillColor({0, 0, 1, 1});
    context->setStrokeColor({0, 0, 1, 1});
    context->setShadow({0, 0}, 0, nullptr);
    context->scaleBy(3, 3);
    context->clipToRect({0, 0, 1, 1});
    EXPECT_EQ(context->gStateDepth(), 1);
    context->restoreGState();

    EXPECT_EQ(context->gStateDepth(), 0);
    EXPECT_EQ(context->fillColor(), UIColor(1, 0, 0, 1));
    EXPECT_EQ(context->strokeColor(), UIColor(0, 1, 0, 1));
    EXPECT_EQ(context->shadow(), (CGShadow{{1, 2}, 3, UIColor(0, 0, 0, 1)}));
    EXPECT_EQ(context->ctm(), transform);
    EXPECT_EQ(context->clipBoundingBox(), clip);

    // One restore more than there were saves must leave the state as it is.
    context->restoreGState();
    EXPECT_EQ(context->ctm(), transform);
    UIGraphicsEndImageContext();
}

TEST(CGContext, ClipLimitsPaintingUntilItsStateIsRestored) {
    auto image = ImageProbe::render({10, 10}, 2, [](CGContext& context) {
        context.saveGState();
        context.clipToPath(*UIBezierPath::bezierPathWithRect({0, 0, 5, 10}));
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({0, 0, 10, 10});
        context.restoreGState();
        context.setFillColor({0, 0, 1, 1});
        // This rectangle lies entirely outside the earlier clip, so it appears only if the restore
        // lifted that clip.
        context.fillRect({5, 0, 5, 10});
    });
    EXPECT_EQ(ImageProbe::at(*image, 2, 5), kRed);
    EXPECT_EQ(ImageProbe::at(*image, 7, 5), kBlue);
}

// In cairo a matrix that cannot be inverted puts the drawing context into a lasting error state.
// The final fill therefore checks two things: that the zero scale and the NaN translation painted
// nothing, and that drawing still works after each restore.
TEST(CGContext, DegenerateTransformPaintsNothingUntilRestored) {
    auto image = ImageProbe::render({10, 10}, 1, [](CGContext& context) {
        context.setFillColor({1, 0, 0, 1});
        context.saveGState();
        context.scaleBy(0, 1);
        context.fillRect({0, 0, 10, 10});
        context.clipToRect({0, 0, 1, 1});
        context.restoreGState();
        context.saveGState();
        context.translateBy(NAN, 0);
        context.fillRect({0, 0, 10, 10});
        context.restoreGState();
        context.fillRect({6, 6, 4, 4});
    });
    EXPECT_EQ(ImageProbe::inkBounds(*image), CGRect(6, 6, 4, 4));
}

TEST(CGContext, NonZeroFillLeavesAnOppositeSubpathEmpty) {
    auto image = ImageProbe::render({30, 30}, 1, [](CGContext& context) {
        UIBezierPath ring;
        ring.appendPath(*UIBezierPath::bezierPathWithRect({0, 0, 30, 30}));
        // The inner square runs against the direction of the outer rectangle, so the winding
        // numbers inside it add up to 1 - 1 = 0 and it stays empty. Run the same way, they would
        // give 2 and the hole would be filled.
        ring.moveToPoint({10, 10});
        ring.addLineToPoint({10, 20});
        ring.addLineToPoint({20, 20});
        ring.addLineToPoint({20, 10});
        ring.closePath();
        context.setFillColor({1, 0, 0, 1});
        context.fillPath(ring);
    });
    EXPECT_EQ(ImageProbe::at(*image, 5, 5), kRed);
    EXPECT_EQ(ImageProbe::at(*image, 15, 15), kClear);
}

TEST(CGContext, StrokeUsesThePathsWidthCentredOnTheOutline) {
    auto image = ImageProbe::render({20, 20}, 4, [](CGContext& context) {
        auto path = UIBezierPath::bezierPathWithRect({5, 5, 10, 10});
        // Half of the width falls on each side of the outline: edges at 5 and 15 become 4 and 16
        // outside, giving a 12-point box, while the centre stays clear.
        path->setLineWidth(2);
        context.setStrokeColor({0, 0, 1, 1});
        context.strokePath(*path);
    });
    EXPECT_EQ(ImageProbe::inkBounds(*image), CGRect(4, 4, 12, 12));
    EXPECT_EQ(ImageProbe::at(*image, 10, 10), kClear);
}

TEST(CGContext, GradientDoesNotExtendPastItsEnds) {
    auto gradient = CGGradient::create(
        {UIColor::colorWithRed(1, 0, 0, 1), UIColor::colorWithRed(0, 0, 1, 1)}, {0, 1});
    ASSERT_TRUE(gradient);
    auto image = ImageProbe::render({10, 30}, 1, [&](CGContext& context) {
        // The colours run from y = 10 to y = 20, and the probes at 5 and 25 check that neither end
        // colour is carried further. The centre of the row at y = 10 is 5% along, so its red
        // should be near 242; halfway, red and blue should be about equal.
        context.drawLinearGradient(*gradient, {5, 10}, {5, 20});
    });
    EXPECT_EQ(ImageProbe::alphaAt(*image, 5, 5), 0);
    EXPECT_EQ(ImageProbe::alphaAt(*image, 5, 25), 0);
    auto nearStart = ImageProbe::at(*image, 5, 10);
    auto middle = ImageProbe::at(*image, 5, 15);
    auto nearEnd = ImageProbe::at(*image, 5, 19);
    EXPECT_GT(nearStart.red, 230);
    EXPECT_GT(nearEnd.blue, 200);
    EXPECT_NEAR(middle.red, middle.blue, 40);
    EXPECT_EQ(middle.alpha, 255);
    // One colour is not enough for a gradient, so creation must fail.
    EXPECT_FALSE(CGGradient::create({UIColor::blackColor()}, {0}));
}

TEST(UIGraphics, ImageContextsNestAndEndOnlyPopsAnImageContext) {
    UIGraphicsBeginImageContextWithOptions({10, 5}, false, 3);
    auto imageContext = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(imageContext);
    EXPECT_DOUBLE_EQ(imageContext->scale(), 3);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    auto pushed = std::make_shared<CGContext>(surface, 1);
    // The test gives up its own reference here, so the context has to hold one for the surface to
    // stay alive.
    cairo_surface_destroy(surface);
    UIGraphicsPushContext(pushed);
    // The top of the stack is a pushed context, not an image context, so this end must leave it in
    // place, and no image can be taken from it either. After the pop the image context beneath is
    // current again.
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), pushed);
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsPopContext();

    EXPECT_EQ(UIGraphicsGetCurrentContext(), imageContext);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{10, 5}));
    EXPECT_EQ(image->pixelWidth(), 30);
    UIGraphicsEndImageContext();
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
}

TEST(UIGraphics, ContextWithoutAreaIsNotPushed) {
    // Zero, negative and NaN sizes have no area, and a width of 1e9 is far beyond what a cairo
    // image surface can hold. The end call in each round runs with nothing pushed and must cope
    // with that.
    for (CGSize size : {CGSize{0, 10}, CGSize{10, -1}, CGSize{NAN, 4}, CGSize{1e9, 1}}) {
        UIGraphicsBeginImageContextWithOptions(size, false, 1);
        EXPECT_FALSE(UIGraphicsGetCurrentContext());
        UIGraphicsEndImageContext();
    }
}

TEST(UIGraphics, ScaleZeroTakesTheMainScreensScale) {
    CGFloat previous = UIGraphicsMainScreenScale();
    UIGraphicsSetMainScreenScale(4);
    // A negative scale must be ignored, so the 4 set just before still applies and 3 points become
    // 12 pixels.
    UIGraphicsSetMainScreenScale(-1);
    auto image = ImageProbe::render({2, 3}, 0, [](CGContext&) {});
    // The screen scale is shared between tests, so it is put back before the assertion, which
    // could leave the test early.
    UIGraphicsSetMainScreenScale(previous);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->scale(), 4);
    EXPECT_EQ(image->pixelHeight(), 12);
}

TEST(UIGraphics, EachThreadHasItsOwnCurrentContext) {
    UIGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
    // Starting from true means the test fails unless the thread really ran and found no context.
    // The join comes before the read, so the two threads never touch the flag at once.
    bool otherThreadSawOne = true;
    std::thread([&] { otherThreadSawOne = UIGraphicsGetCurrentContext() != nullptr; }).join();
    EXPECT_FALSE(otherThreadSawOne);
    EXPECT_TRUE(UIGraphicsGetCurrentContext());
    UIGraphicsEndImageContext();
}

}  // namespace
