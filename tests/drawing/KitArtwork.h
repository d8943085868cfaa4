#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "tests/platform/quartz/ImageProbe.h"

// What the artwork tests share: the kit's two fonts, taken from the system's Lato files, and
// colour comparisons of probed pixels.
class KitArtwork {
public:
    static void useKitFonts() {
        ImageProbe::ensureFontRegistered("/usr/share/fonts/truetype/lato/Lato-Bold.ttf");
        ImageProbe::ensureFontRegistered("/usr/share/fonts/truetype/lato/Lato-Regular.ttf");
    }

    // True when each channel is within the tolerance (0...255) of the colour.
    static bool near(const UIImage::Pixel& pixel, const UIColor& color, int tolerance = 3) {
        auto channel = [](CGFloat value) { return static_cast<int>(std::lround(value * 255)); };
        return std::abs(pixel.red - channel(color.red())) <= tolerance &&
               std::abs(pixel.green - channel(color.green())) <= tolerance &&
               std::abs(pixel.blue - channel(color.blue())) <= tolerance &&
               std::abs(pixel.alpha - channel(color.alpha())) <= tolerance;
    }

    static std::string describe(const UIImage::Pixel& pixel) {
        return "(" + std::to_string(pixel.red) + ", " + std::to_string(pixel.green) + ", " +
               std::to_string(pixel.blue) + ", " + std::to_string(pixel.alpha) + ")";
    }
};
