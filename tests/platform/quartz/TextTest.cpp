#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "platform/quartz/CGFont.h"
#include "platform/quartz/CTFontManager.h"
#include "platform/quartz/NSParagraphStyle.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/TextFontMap.h"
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

std::shared_ptr<UIFont> platformFont(const std::string& name, CGFloat size) {
    if (name != "HelveticaNeue-Bold") {
        EXPECT_TRUE(ImageProbe::ensureFontRegistered(kLatoDirectory + name + ".ttf"));
    }
    return UIFont::fontWithName(name, size);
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

// Text is set in the very face that was asked for, not in a system font that shares its name or
// in a fallback: each letter measures the face's own advance.
TEST(NSStringDrawing, MeasuresInTheRequestedFaceItself) {
    for (const std::string name : {"Lato-Regular", "Lato-Bold", "HelveticaNeue-Bold"}) {
        auto font = platformFont(name, 40);
        ASSERT_TRUE(font) << name;
        cairo_matrix_t size, identity;
        cairo_matrix_init_scale(&size, 40, 40);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_scaled_font_t* face = cairo_scaled_font_create(font->graphicsFont()->cairoFontFace(),
                                                             &size, &identity, options);
        cairo_font_options_destroy(options);
        for (const std::string letter : {"H", "I", "M", "o", "w"}) {
            cairo_text_extents_t extents;
            cairo_scaled_font_text_extents(face, letter.c_str(), &extents);
            EXPECT_NEAR(sizeWithAttributes(letter, attributes(font)).width, extents.x_advance, 0.01)
                << name << " " << letter;
        }
        cairo_scaled_font_destroy(face);
    }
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
    struct Case {
        CGFloat width;
        // The space draws nothing when it ends a line.
        size_t glyphs;
    };
    for (Case c : {Case{0.0, 6}, Case{-5.0, 6}, Case{std::numeric_limits<CGFloat>::quiet_NaN(), 7},
                   Case{1e-9, 6}}) {
        TextLayout layout("abc de\xff", font, c.width);
        size_t glyphs = 0;
        for (const auto& line : layout.lines()) {
            EXPECT_FALSE(line.glyphs.empty());
            glyphs += line.glyphs.size();
        }
        EXPECT_EQ(glyphs, c.glyphs) << "width " << c.width;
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

// The horizontal header's ascender leaves room above accented capitals, and a line's gap lies
// above it, so the ink of one line lies inside its line height. (The stand-in bold, which only
// ever shows numbers, has a header ascender of its capital height: its accents rise a little
// above the gap.)
TEST(NSStringDrawing, InkOfAccentedCapitalsDigitsAndDescendersLiesWithinTheLine) {
    struct Case {
        std::string font;
        std::string text;
    };
    const std::string accented = "\u00c9\u00d6\u00c5\u00c2";
    for (const Case& c :
         {Case{"Lato-Bold", accented}, Case{"Lato-Bold", "0123456789"}, Case{"Lato-Bold", "gjpqy"},
          Case{"Lato-Regular", accented}, Case{"Lato-Regular", "gjpqy"},
          Case{"HelveticaNeue-Bold", "0123456789"}, Case{"HelveticaNeue-Bold", "gjpqy"}}) {
        const std::string& name = c.font;
        const std::string& text = c.text;
        auto font = platformFont(name, 40);
        ASSERT_TRUE(font) << name;
        {
            auto image = ImageProbe::render({400, 100}, 2, [&](CGContext&) {
                drawInRect(text, {10, 10, 380, 80}, attributes(font));
            });
            auto ink = ImageProbe::inkBounds(*image, 64);
            ASSERT_TRUE(ink) << name << " " << text;
            EXPECT_GT(ink->minY(), 10.5) << name << " " << text;
            EXPECT_LT(ink->maxY(), 10 + font->lineHeight() - 0.5) << name << " " << text;
        }
    }
}

// "Right" and "left" of the ink of a text and of the same text without its first letter: in a
// right-to-left run the first letter is the rightmost one, so the rest keeps its place on the
// left and every one of its inked pixels is inked in the whole text as well.
double sharedInk(const std::string& whole, const std::string& rest) {
    auto font = UIFont::fontWithName("Lato-Regular", 30);
    auto render = [&](const std::string& text) {
        return ImageProbe::render({300, 50}, 2, [&](CGContext&) {
            drawInRect(text, {10, 5, 280, 40}, attributes(font));
        });
    };
    auto wholeImage = render(whole);
    auto restImage = render(rest);
    int inRest = 0, inBoth = 0;
    for (int y = 0; y < restImage->pixelHeight(); ++y) {
        for (int x = 0; x < restImage->pixelWidth(); ++x) {
            if (restImage->pixelAt(x, y)->alpha >= 128) {
                ++inRest;
                inBoth += wholeImage->pixelAt(x, y)->alpha >= 128;
            }
        }
    }
    return inRest == 0 ? 0 : static_cast<double>(inBoth) / inRest;
}

TEST(NSStringDrawing, RightToLeftTextRunsRightToLeftAndMixedTextInUnicodeOrder) {
    lato(30);
    struct Case {
        std::string whole;
        std::string withoutFirstLetter;
    };
    // Hebrew, and Arabic letters that join nothing after them, so no letter changes its shape.
    for (const Case& c :
         {Case{"\u05e9\u05dc\u05d5\u05dd", "\u05dc\u05d5\u05dd"},
          Case{"\u062f\u0627\u0631", "\u0627\u0631"},
          Case{"Route 66 \u05e9\u05dc\u05d5\u05dd", "Route 66 \u05dc\u05d5\u05dd"}}) {
        EXPECT_GT(sharedInk(c.whole, c.withoutFirstLetter), 0.97) << c.whole;
    }
    // Left to right the first letter is the leftmost, and removing it moves the rest.
    EXPECT_LT(sharedInk("Lom", "om"), 0.7);
}

TEST(NSStringDrawing, CharactersTheFontLacksDrawInAFallbackFont) {
    auto font = lato(24);
    for (const std::string text :
         {"\u6771\u4eac\u99c5", "\u0634\u0627\u0631\u0639", "\u05e8\u05d7\u05d5\u05d1",
          "\u092e\u093e\u0930\u094d\u0917", "\u0e16\u0e19\u0e19"}) {
        auto image = ImageProbe::render({200, 60}, 2, [&](CGContext&) {
            drawInRect(text, {10, 10, 180, 40}, attributes(font));
        });
        auto ink = ImageProbe::inkBounds(*image);
        ASSERT_TRUE(ink) << text;
        EXPECT_GT(ImageProbe::countInk(*image, *ink), 60) << text;
        EXPECT_NEAR(sizeWithAttributes(text, attributes(font)).width, ink->width(), 6) << text;
    }
}

TEST(TextLayout, BreaksLinesByUnicodeRulesNotOnlyAtSpaces) {
    auto font = lato(20);
    struct Case {
        std::string text;
        std::string firstLine;
    };
    // After a hyphen and between ideographs a line may end.
    for (const Case& c :
         {Case{"North-Western", "North-"}, Case{"\u6771\u4eac\u99c5\u524d", "\u6771\u4eac"}}) {
        CGFloat firstWidth = sizeWithAttributes(c.firstLine, attributes(font)).width;
        TextLayout layout(c.text, font, firstWidth + 0.5);
        ASSERT_GE(layout.lines().size(), 2u) << c.text;
        EXPECT_NEAR(layout.lines()[0].width,
                    sizeWithAttributes(c.firstLine, attributes(font)).width, 0.01)
            << c.text;
    }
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

void forgetLaidOutText() {
    TextFontMap& map = TextFontMap::shared();
    auto lock = map.lock();
    map.layouts().clear();
}

std::size_t laidOutTextsHeld() {
    TextFontMap& map = TextFontMap::shared();
    auto lock = map.lock();
    return map.layouts().size();
}

struct LayoutCase {
    std::string font;
    CGFloat size;
    CGFloat width;
    std::string text;
};

constexpr CGFloat kUnlimited = std::numeric_limits<CGFloat>::infinity();

// The first four differ from the first in one thing each, which changes what is laid out.
const std::vector<LayoutCase> kLayoutCases = {
    {"Lato-Regular", 20, kUnlimited, "Main St"},
    {"Lato-Bold", 20, kUnlimited, "Main St"},
    {"Lato-Regular", 21, kUnlimited, "Main St"},
    {"Lato-Regular", 20, 40, "Main St"},
    {"Lato-Regular", 20, kUnlimited, "Main S\u2026"},
    {"Lato-Regular", 20, 60, "Main St"},
    {"Lato-Regular", 20, 80, "North-Western Avenue"},
    {"Lato-Regular", 24, 50, "\u6771\u4eac\u99c5\u524d \u0634\u0627\u0631\u0639"},
    {"HelveticaNeue-Bold", 30, kUnlimited, "0123\n45"},
    {"Lato-Regular", 20, 0, "abc de\xff"},
};

TextLayout layOut(const LayoutCase& c) {
    return TextLayout(c.text, platformFont(c.font, c.size), c.width);
}

TEST(TextLayout, TextLaidOutAgainComesOutAsWhenLaidOutFresh) {
    std::vector<std::vector<TextLayout::Line>> fresh;
    for (const LayoutCase& c : kLayoutCases) {
        forgetLaidOutText();
        fresh.push_back(layOut(c).lines());
        ASSERT_FALSE(fresh.back().empty()) << c.text;
    }
    for (std::size_t differing = 1; differing <= 4; ++differing) {
        EXPECT_NE(fresh[0], fresh[differing]) << kLayoutCases[differing].text;
    }
    forgetLaidOutText();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < kLayoutCases.size(); ++i) {
            TextLayout layout = layOut(kLayoutCases[i]);
            EXPECT_EQ(layout.lines(), fresh[i]) << "pass " << pass << ": " << kLayoutCases[i].text;
        }
        // The second pass found every text: one entry each, none shared.
        EXPECT_EQ(laidOutTextsHeld(), kLayoutCases.size()) << "pass " << pass;
    }
}

TEST(TextLayout, AFontAddedToTheMapForgetsTextLaidOutBefore) {
    layOut(kLayoutCases[0]);
    ASSERT_GT(laidOutTextsHeld(), 0u);
    auto added = CGFont::createWithData(fileBytes(kLatoDirectory + "Lato-Italic.ttf"));
    ASSERT_TRUE(added);
    TextLayout layout("Main St", std::make_shared<UIFont>("Lato-Italic", 20, added), kUnlimited);
    EXPECT_EQ(layout.lines().size(), 1u);
    EXPECT_EQ(laidOutTextsHeld(), 1u);
}

TEST(TextLayout, ThreadsMeasuringAtOnceGetWhatOneThreadGets) {
    std::vector<std::shared_ptr<UIFont>> fonts;
    std::vector<CGFloat> widths;
    for (const LayoutCase& c : kLayoutCases) {
        fonts.push_back(platformFont(c.font, c.size));
        widths.push_back(layOut(c).width());
    }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                if (round % 10 == static_cast<int>(t)) {
                    forgetLaidOutText();
                }
                for (std::size_t i = 0; i < kLayoutCases.size(); ++i) {
                    const LayoutCase& c = kLayoutCases[i];
                    mismatches[t] += TextLayout(c.text, fonts[i], c.width).width() != widths[i];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
}

}  // namespace
