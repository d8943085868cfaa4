#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIImage.h"
#include "tests/drawing/ArtworkAtScale.h"
#include "tests/drawing/KitArtwork.h"

namespace {

using Kit = ZelvanoStyleKit;

CGRect unite(CGRect a, CGRect b) {
    CGFloat minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

// One text of the artwork: the routine drawing it and the box its Part lays it out in.
struct TextBoxCase {
    const char* name;
    std::function<void(const std::string&)> draw;
    CGRect box;
    CGSize canvas;
    // Texts that fit the box's width: ink that must stay inside it, and capitals that sit on
    // its middle.
    std::vector<std::string> inside;
    std::string capitals;
};

const std::vector<std::string> kAccentedAndDigits = {"\u00c9\u00d6", "\u00c5\u00c2", "2468"};

void PrintTo(const TextBoxCase& c, std::ostream* out) {
    *out << c.name;
}

const TextBoxCase kTextBoxes[] = {
    {"bannerStreet",
     [](const std::string& t) {
         Kit::drawVisualTurnIndicator({0, 0, 320, 80}, Kit::zVGreen(), nullptr, 0, t, "");
     },
     {80, 13, 240, 30},
     {320, 80},
     kAccentedAndDigits,
     "HEH"},
    {"bannerWithSignStreet",
     [](const std::string& t) {
         Kit::drawVisualTurnIndicatorWithSign({0, 0, 320, 80}, Kit::zVGreen(), nullptr, nullptr, 0,
                                              t, "");
     },
     {140, 13, 180, 30},
     {320, 80},
     kAccentedAndDigits,
     "HEH"},
    {"progressFirstLine",
     [](const std::string& t) {
         Kit::drawRouteProgress({0, 0, 320, 80}, 0, t, "", "");
     },
     {49, 5, 271, 30},
     {320, 80},
     kAccentedAndDigits,
     "HEH"},
    {"progressThirdLine",
     [](const std::string& t) {
         Kit::drawRouteProgress({0, 0, 320, 80}, 0, "", "", t);
     },
     {49, 47, 271, 20},
     {320, 80},
     kAccentedAndDigits,
     "HEH"},
    {"bigRedButton",
     [](const std::string& t) {
         Kit::drawBigRedButton({26, 35, 310, 38}, 16, false, t);
     },
     {27, 36, 308, 36},
     {360, 90},
     kAccentedAndDigits,
     "HEH"},
    {"bigGrayButton",
     [](const std::string& t) {
         Kit::drawBigGrayButton({26, 35, 310, 38}, 16, false, t);
     },
     {27, 36, 308, 36},
     {360, 90},
     kAccentedAndDigits,
     "HEH"},
    {"usShield",
     [](const std::string& t) { Kit::drawUSHighway(t); },
     {0, 11, 48, 26},
     {48, 48},
     {"88", "10"},
     "88"},
    {"interstateShield",
     [](const std::string& t) { Kit::drawInterstate(t); },
     {0, 12, 48, 26},
     {48, 48},
     {"88", "10"},
     "88"},
};

class ArtworkText : public testing::TestWithParam<std::tuple<TextBoxCase, CGFloat>> {
protected:
    void SetUp() override { KitArtwork::useKitFonts(); }

    // Where drawing the text changed the picture drawn with the empty text, in points.
    std::optional<CGRect> textInk(const std::string& text) const {
        const TextBoxCase& c = std::get<0>(GetParam());
        CGFloat scale = std::get<1>(GetParam());
        auto render = [&](const std::string& t) {
            return ImageProbe::render(c.canvas, scale, [&](CGContext&) { c.draw(t); });
        };
        auto plain = render("");
        auto drawn = render(text);
        std::optional<CGRect> ink;
        for (int y = 0; y < drawn->pixelHeight(); ++y) {
            for (int x = 0; x < drawn->pixelWidth(); ++x) {
                auto a = *plain->pixelAt(x, y), b = *drawn->pixelAt(x, y);
                if (std::abs(a.red - b.red) + std::abs(a.green - b.green) +
                        std::abs(a.blue - b.blue) <=
                    150) {
                    continue;
                }
                CGRect pixel{x / scale, y / scale, 1 / scale, 1 / scale};
                ink = ink ? unite(*ink, pixel) : pixel;
            }
        }
        return ink;
    }
};

// Clipped ink would end flat on the box's edge; ink that fits keeps clear of it. Capitals sit
// on the box's middle, as the centred text box puts the line's middle there.
TEST_P(ArtworkText, AccentedCapitalsAndDigitsStayInsideTheBoxAndCapitalsSitOnItsMiddle) {
    const TextBoxCase& c = std::get<0>(GetParam());
    const CGRect box = c.box;
    for (const std::string& text : c.inside) {
        auto ink = textInk(text);
        ASSERT_TRUE(ink) << text;
        EXPECT_GT(ink->minY(), box.minY() + 0.2) << text;
        EXPECT_LT(ink->maxY(), box.maxY() - 0.2) << text;
    }
    auto capitals = textInk(c.capitals);
    ASSERT_TRUE(capitals);
    EXPECT_NEAR(capitals->midY(), box.midY(), 1.2);
}

TEST_P(ArtworkText, NamesInOtherScriptsDrawInkInsideTheBox) {
    const CGRect box = std::get<0>(GetParam()).box;
    for (const std::string text :
         {"\u6771\u4eac", "\u0634\u0627\u0631\u0639", "\u05e8\u05d7\u05d5\u05d1",
          "\u092e\u093e\u0930\u094d\u0917", "\u0e16\u0e19\u0e19", "\u0966\u0967"}) {
        auto ink = textInk(text);
        ASSERT_TRUE(ink) << text;
        EXPECT_GT(ink->width(), 6) << text;
        EXPECT_GE(ink->minY(), box.minY()) << text;
        EXPECT_LE(ink->maxY(), box.maxY()) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ArtworkText,
                         testing::Combine(testing::ValuesIn(kTextBoxes), testing::Values(2.0, 3.0)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "At" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param))) + "x";
                         });

}  // namespace
