#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIImage.h"
#include "tests/platform/quartz/ImageProbe.h"

namespace {

const UIImage::Pixel kRed{255, 0, 0, 255};
const UIImage::Pixel kGreen{0, 255, 0, 255};
const UIImage::Pixel kBlue{0, 0, 255, 255};
const UIImage::Pixel kWhite{255, 255, 255, 255};

// 4 x 4 points: red on the left half, green on the right.
std::shared_ptr<UIImage> halves(CGFloat scale) {
    return ImageProbe::render({4, 4}, scale, [](CGContext& context) {
        context.setFillColor({1, 0, 0, 1});
        context.fillRect({0, 0, 2, 4});
        context.setFillColor({0, 1, 0, 1});
        context.fillRect({2, 0, 2, 4});
    });
}

std::shared_ptr<UIImage> drawnInto(CGSize size, CGFloat scale, const UIImage& image, CGRect rect) {
    return ImageProbe::render(size, scale, [&](CGContext&) { image.drawInRect(rect); });
}

TEST(UIImage, SizeIsPixelsOverScale) {
    auto image = ImageProbe::render({10, 5}, 3, [](CGContext&) {});
    EXPECT_EQ(image->size(), (CGSize{10, 5}));
    EXPECT_EQ(image->pixelWidth(), 30);
    EXPECT_EQ(image->pixelHeight(), 15);
    EXPECT_FALSE(image->pixelAt(30, 0));
    EXPECT_FALSE(image->isResizable());
}

TEST(UIImage, DrawnAtItsSizeOnWholePointsItsPixelsAreCopied) {
    auto source = halves(2);
    auto copy = ImageProbe::render({10, 10}, 2, [&](CGContext&) { source->drawAtPoint({3, 1}); });
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(copy->pixelAt(6 + x, 2 + y), source->pixelAt(x, y));
        }
    }
    EXPECT_EQ(copy->pixelAt(5, 2)->alpha, 0);
    EXPECT_EQ(copy->pixelAt(14, 2)->alpha, 0);
}

struct ResizeCase {
    const char* name;
    bool resizable;
    CGFloat probeX;
    UIImage::Pixel expected;
};

class UIImageInWiderRect : public testing::TestWithParam<ResizeCase> {};

TEST_P(UIImageInWiderRect, PlainImagesStretchAndZeroCapTilesRepeat) {
    const ResizeCase& c = GetParam();
    auto source = halves(1);
    if (c.resizable) {
        source = source->resizableImageWithCapInsets({}, UIImageResizingMode::tile);
    }
    auto image = drawnInto({16, 4}, 1, *source, {0, 0, 16, 4});
    EXPECT_EQ(ImageProbe::at(*image, c.probeX, 2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UIImageInWiderRect,
                         testing::Values(ResizeCase{"stretchedLeft", false, 5, kRed},
                                         ResizeCase{"stretchedRight", false, 11, kGreen},
                                         ResizeCase{"tiledFirstRepeat", true, 5, kRed},
                                         ResizeCase{"tiledSecondRepeatRight", true, 7, kGreen},
                                         ResizeCase{"tiledLastRepeat", true, 14, kGreen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIImage, CapsStayUnscaledWhileTheMiddleStretches) {
    auto framed = ImageProbe::render({6, 6}, 2, [](CGContext& context) {
        context.setFillColor({0, 0, 1, 1});
        context.fillRect({0, 0, 6, 6});
        context.setFillColor({1, 1, 1, 1});
        context.fillRect({2, 2, 2, 2});
    });
    auto resizable =
        framed->resizableImageWithCapInsets({2, 2, 2, 2}, UIImageResizingMode::stretch);
    EXPECT_TRUE(resizable->isResizable());
    EXPECT_EQ(resizable->capInsets(), (UIEdgeInsets{2, 2, 2, 2}));
    auto image = drawnInto({20, 20}, 2, *resizable, {0, 0, 20, 20});
    EXPECT_EQ(ImageProbe::at(*image, 1, 1), kBlue);
    EXPECT_EQ(ImageProbe::at(*image, 10, 1.5), kBlue);
    EXPECT_EQ(ImageProbe::at(*image, 18.5, 18.5), kBlue);
    EXPECT_EQ(ImageProbe::at(*image, 2.5, 10), kWhite);
    EXPECT_EQ(ImageProbe::at(*image, 10, 10), kWhite);
}

TEST(UIImage, PNGFilesRoundTripAndOtherFilesGiveNoImage) {
    auto directory = std::filesystem::temp_directory_path() / "zv-quartz-png";
    std::filesystem::create_directories(directory);
    auto source = halves(1);
    auto path = (directory / "halves.png").string();
    ASSERT_TRUE(source->writePNGToFile(path));
    auto loaded = UIImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixelAt(0, 0), source->pixelAt(0, 0));
    EXPECT_EQ(loaded->pixelAt(3, 3), source->pixelAt(3, 3));
    EXPECT_EQ(source->pngData()->substr(1, 3), "PNG");

    auto notImage = (directory / "text.png").string();
    std::ofstream(notImage) << "not a picture";
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(notImage));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((directory / "missing.png").string()));
    EXPECT_FALSE(source->writePNGToFile((directory / "no" / "such" / "dir.png").string()));
    std::filesystem::remove_all(directory);
}

}  // namespace
