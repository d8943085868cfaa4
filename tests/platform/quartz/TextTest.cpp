#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/quartz/CGFont.h"
#include "platform/quartz/CTFontManager.h"
#include "platform/quartz/NSParagraphStyle.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/TextLayout.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "tests/platform/quartz/ImageProbe.h"

namespace {

const std::string kLatoDirectory = "/usr/share/fonts/truetype/lato/";

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::shared_ptr<UIFont> lato(CGFloat size) {
    EXPECT_TRUE(ImageProbe::ensureFontRegistered(kLatoDirectory + "Lato-Regular.ttf"));
    return UIFont::fontWithName("Lato-Regular", size);
}

NSStringAttributes attributes(std::shared_ptr<UIFont> font,
                              NSTextAlignment alignment = NSTextAlignment::left) {
    auto style = NSParagraphStyle::paragraphStyle();
    style->setAlignment(alignment);
    return {std::move(font), UIColor::blackColor(), style};
}

TEST(CTFontManager, KeysFontsByPostScriptNameAndRefusesASecondRegistration) {
    auto first = CGFont::createWithData(fileBytes(kLatoDirectory + "Lato-Light.ttf"));
    auto second = CGFont::createWithData(fileBytes(kLatoDirectory + "Lato-Light.ttf"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->postScriptName(), "Lato-Light");
    EXPECT_FALSE(UIFont::fontWithName("Lato-Light", 12));
    EXPECT_TRUE(CTFontManager::registerGraphicsFont(first));
    EXPECT_FALSE(CTFontManager::registerGraphicsFont(second));
    EXPECT_FALSE(CTFontManager::registerGraphicsFont(nullptr));
    EXPECT_EQ(CTFontManager::registeredFont("Lato-Light"), first);
    auto font = UIFont::fontWithName("Lato-Light", 17);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->graphicsFont(), first);
    EXPECT_DOUBLE_EQ(font->pointSize(), 17);
}

TEST(CGFont, BytesThatAreNotAScalableFontMakeNoFont) {
    std::string lato = fileBytes(kLatoDirectory + "Lato-Regular.ttf");
    for (const std::string& bytes : {std::string(), std::string("not a font at all"),
                                     lato.substr(0, 100), std::string(4096, '\0')}) {
        EXPECT_FALSE(CGFont::createWithData(bytes)) << bytes.size() << " bytes";
    }
}

TEST(UIFont, OnlyRegisteredFontsAndThePlatformBoldAreKnown) {
    auto bold = UIFont::fontWithName("HelveticaNeue-Bold", 24);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->graphicsFont()->postScriptName(), "NimbusSans-Bold");
    EXPECT_EQ(bold->fontName(), "HelveticaNeue-Bold");
    EXPECT_FALSE(UIFont::fontWithName("NimbusSans-Bold", 24));
    EXPECT_FALSE(UIFont::fontWithName("Helvetica", 24));
    EXPECT_FALSE(UIFont::fontWithName("HelveticaNeue-Bold", 0));
    EXPECT_FALSE(UIFont::fontWithName("HelveticaNeue-Bold", -3));
    EXPECT_FALSE(UIFont::fontWithName("HelveticaNeue-Bold", NAN));
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class TextLayoutDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(TextLayoutDecoding, ReplacesEachBadByteWithTheReplacementCharacter) {
    EXPECT_EQ(TextLayout::decodeUTF8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutDecoding,
    testing::Values(DecodeCase{"valid", "a\xc2\xb7\xe2\x82\xac\xf0\x9f\x9a\x97",
                               U"a\u00b7\u20ac\U0001F697"},
                    DecodeCase{"strayBytes", "a\xff(\x82", U"a\uFFFD(\uFFFD"},
                    DecodeCase{"missingContinuation", "\xc3(b", U"\uFFFD(b"},
                    DecodeCase{"truncatedAtEnd", "b\xe2\x82", U"b\uFFFD\uFFFD"},
                    DecodeCase{"overlong", "\xc0\xaf", U"\uFFFD\uFFFD"},
                    DecodeCase{"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
                    DecodeCase{"beyondUnicode", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, WrapsGreedilyAtSpacesAndBreaksWordsTooLongForALine) {
    auto font = lato(20);
    CGFloat whole = sizeWithAttributes("aaa aaa aaa", attributes(font)).width;
    CGFloat twoWords = sizeWithAttributes("aaa aaa", attributes(font)).width;
    CGFloat oneWord = sizeWithAttributes("aaa", attributes(font)).width;
    struct Case {
        CGFloat width;
        size_t lines;
    };
    for (Case c : {Case{whole, 1}, Case{whole - 0.5, 2}, Case{twoWords, 2}, Case{twoWords - 0.5, 3},
                   Case{oneWord, 3}}) {
        TextLayout layout("aaa aaa aaa", font, c.width);
        EXPECT_EQ(layout.lines().size(), c.lines) << "width " << c.width;
        EXPECT_LE(layout.width(), c.width + 1e-6);
    }
    TextLayout broken("aaa", font, oneWord - 0.5);
    ASSERT_EQ(broken.lines().size(), 2u);
    EXPECT_EQ(broken.lines()[0].glyphs.size(), 2u);
}

TEST(TextLayout, EveryWidthEndsWithEveryCharacterPlaced) {
    auto font = lato(20);
    for (CGFloat width : {0.0, -5.0, std::numeric_limits<CGFloat>::quiet_NaN(), 1e-9}) {
        TextLayout layout("abc de\xff", font, width);
        size_t glyphs = 0;
        for (const auto& line : layout.lines()) {
            EXPECT_FALSE(line.glyphs.empty());
            glyphs += line.glyphs.size();
        }
        EXPECT_EQ(glyphs, 7u) << "width " << width;
    }
}

TEST(NSStringDrawing, MeasuresOneLineHeightPerLine) {
    auto font = lato(20);
    auto attrs = attributes(font);
    CGFloat infinite = std::numeric_limits<CGFloat>::infinity();
    auto measure = [&](const std::string& text) {
        return boundingRectWithSize(text, {infinite, infinite},
                                    NSStringDrawingUsesLineFragmentOrigin, attrs);
    };
    EXPECT_EQ(measure(""), CGRect::zero());
    EXPECT_DOUBLE_EQ(measure("Go").size.height, font->lineHeight());
    EXPECT_DOUBLE_EQ(measure("Go\nGone\r\nG").size.height, 3 * font->lineHeight());
    EXPECT_DOUBLE_EQ(measure("Go\nGone").size.width, sizeWithAttributes("Gone", attrs).width);
    EXPECT_DOUBLE_EQ(measure("Go   ").size.width, sizeWithAttributes("Go", attrs).width);
    EXPECT_EQ(sizeWithAttributes("Go", {}), (CGSize{0, 0}));
}

class TextDrawingAtScale : public testing::TestWithParam<CGFloat> {};

TEST_P(TextDrawingAtScale, FirstBaselineLiesOneAscenderBelowTheTop) {
    auto font = lato(40);
    auto image = ImageProbe::render({200, 100}, GetParam(), [&](CGContext&) {
        drawInRect("HH", {10, 10, 180, 80}, attributes(font));
    });
    auto ink = ImageProbe::inkBounds(*image);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->maxY(), 10 + font->ascender(), 0.6);
    EXPECT_NEAR(ink->minX(), 10, 4);
}

TEST_P(TextDrawingAtScale, AlignmentPlacesTheLineWithinTheWidth) {
    auto font = lato(30);
    CGFloat textWidth = sizeWithAttributes("Hi", attributes(font)).width;
    struct Case {
        NSTextAlignment alignment;
        CGFloat expectedLeft;
    };
    for (Case c : {Case{NSTextAlignment::left, 20},
                   Case{NSTextAlignment::center, 20 + (160 - textWidth) / 2},
                   Case{NSTextAlignment::right, 180 - textWidth}}) {
        auto image = ImageProbe::render({200, 60}, GetParam(), [&](CGContext&) {
            drawInRect("Hi", {20, 10, 160, 40}, attributes(font, c.alignment));
        });
        auto ink = ImageProbe::inkBounds(*image);
        ASSERT_TRUE(ink);
        EXPECT_NEAR(ink->minX(), c.expectedLeft, 4) << static_cast<int>(c.alignment);
        EXPECT_LE(ink->maxX(), c.expectedLeft + textWidth + 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TextDrawingAtScale, testing::Values(1.0, 4.0));

TEST(NSStringDrawing, DrawsInTheForegroundColour) {
    auto font = lato(40);
    NSStringAttributes attrs = attributes(font);
    attrs.foregroundColor = UIColor::colorWithRed(0, 0, 1, 1);
    auto image = ImageProbe::render({60, 60}, 2, [&](CGContext&) {
        drawInRect("\xe2\x96\x88I", {5, 5, 50, 50}, attrs);
    });
    int blue = 0, other = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            auto pixel = *image->pixelAt(x, y);
            if (pixel.alpha == 255) {
                (pixel.blue == 255 && pixel.red == 0 ? blue : other)++;
            }
        }
    }
    EXPECT_GT(blue, 100);
    EXPECT_EQ(other, 0);
}

}  // namespace
