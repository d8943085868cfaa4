#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "tests/drawing/KitArtwork.h"

// Artwork drawn at the test's scale with the kit's fonts, probed at points of its design box.
class ArtworkAtScale : public testing::TestWithParam<CGFloat> {
protected:
    // The largest difference of a channel (0...255) that still counts as the colour.
    explicit ArtworkAtScale(int colourTolerance = 3) : colourTolerance_(colourTolerance) {}

    void SetUp() override { KitArtwork::useKitFonts(); }

    std::shared_ptr<UIImage> render(CGSize size, const std::function<void()>& draw) const {
        return ImageProbe::render(size, GetParam(), [&](CGContext&) { draw(); });
    }

    void expectColour(const UIImage& image, CGFloat x, CGFloat y, const UIColor& color) const {
        auto probe = ImageProbe::at(image, x, y);
        EXPECT_TRUE(KitArtwork::near(probe, color, colourTolerance_))
            << "at (" << x << ", " << y << ") " << KitArtwork::describe(probe);
    }

private:
    int colourTolerance_;
};
