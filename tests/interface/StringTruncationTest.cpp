/*
 * Checks how text is shortened to a given width and how it is divided into the characters a reader
 * sees. The truncation tests measure texts in a real font and derive the available widths from
 * those measurements, so no pixel widths are written down. Candidates drop at least two characters
 * before an ellipsis, and a width too small for the ellipsis alone gives an empty text. The test
 * that no character is cut in half relies on graphemeClusterStarts(), whose byte offsets the last
 * test pins down separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "interface/ZVGraphemeClusters.h"
#include "interface/ZVStringTruncation.h"
#include "platform/quartz/UIFont.h"
#include "tests/drawing/KitArtwork.h"

namespace {

const std::string kEllipsis = "\u2026";

// The members are public because the width functions in the case table receive the fixture as a
// plain StringTruncation reference, through which a derived test may not reach protected members.
class StringTruncation : public testing::Test {
public:
    void SetUp() override {
        KitArtwork::useKitFonts();
        attributes.font = UIFont::fontWithName("Lato-Bold", 24);
        // Every width below depends on this font, so a failed lookup ends the test before its body
        // runs.
        ASSERT_NE(attributes.font, nullptr);
    }

    CGFloat width(const std::string& text) const {
        return sizeWithAttributes(text, attributes).width;
    }

    NSStringAttributes attributes;
};

TEST_F(StringTruncation, FitsOrDropsTwoOrMoreCharactersBehindAnEllipsis) {
    struct Case {
        std::string text;
        // The available width, from the measured widths of texts.
        std::function<CGFloat(const StringTruncation&)> to;
        std::string expected;
    };
    // Widths come in pairs: the exact width of a text must accept it, and 0.01 less must fall to
    // the next candidate. Losing 0.01 on "Cedar Avenue" therefore costs two characters and gives
    // "Cedar Aven" with an ellipsis. Negative and NaN widths yield an empty text, and an infinite
    // one returns the text whole.
    const std::vector<Case> cases = {
        {"Cedar Avenue", [](auto& t) { return t.width("Cedar Avenue"); }, "Cedar Avenue"},
        {"Cedar Avenue", [](auto& t) { return t.width("Cedar Avenue") - 0.01; },
         "Cedar Aven" + kEllipsis},
        {"Cedar Avenue", [](auto& t) { return t.width("Cedar Av" + kEllipsis); },
         "Cedar Av" + kEllipsis},
        {"Cedar Avenue", [](auto& t) { return t.width("Cedar Av" + kEllipsis) - 0.01; },
         "Cedar A" + kEllipsis},
        {"Cedar Avenue", [](auto& t) { return t.width(kEllipsis); }, kEllipsis},
        {"Cedar Avenue", [](auto& t) { return t.width(kEllipsis) - 0.01; }, ""},
        {"Oak", [](auto& t) { return t.width("Oak") - 0.01; }, "O" + kEllipsis},
        {"Wy", [](auto& t) { return t.width(kEllipsis); }, kEllipsis},
        {"Wy", [](auto&) { return 1.0; }, ""},
        {"W", [](auto&) { return 1.0; }, ""},
        {"", [](auto&) { return 0.0; }, ""},
        {"", [](auto&) { return -1.0; }, ""},
        {"Oak", [](auto&) { return -0.5; }, ""},
        {"Oak", [](auto&) { return std::numeric_limits<CGFloat>::quiet_NaN(); }, ""},
        {"Oak", [](auto&) { return std::numeric_limits<CGFloat>::infinity(); }, "Oak"},
    };
    for (const auto& c : cases) {
        const CGFloat to = c.to(*this);
        EXPECT_EQ(truncate(c.text, to, attributes), c.expected) << c.text << " to " << to;
    }
}

TEST_F(StringTruncation, NeverDropsASingleCharacter) {
    // An ellipsis is narrower than a W, so dropping one W would fit, but the first candidate
    // drops two characters.
    const std::string text = "Elm WW";
    const CGFloat to = width(text) - 0.01;
    // Confirms the premise for the font in use: if dropping one character did not fit anyway, the
    // result would prove nothing.
    ASSERT_LE(width("Elm W" + kEllipsis), to);
    EXPECT_EQ(truncate(text, to, attributes), "Elm " + kEllipsis);
}

TEST_F(StringTruncation, ResultAlwaysFitsAndIsTheLongestCandidate) {
    const std::string text = "Avenida de los Insurgentes Sur";
    // Running up to 10 past the full width with steps of 7.5 guarantees at least one width at
    // which the whole text fits.
    for (CGFloat to = 0; to < width(text) + 10; to += 7.5) {
        const std::string result = truncate(text, to, attributes);
        EXPECT_LE(width(result), to) << to;
        // These results carry no ellipsis. Subtracting its size from an empty text would also wrap
        // around to a huge length.
        if (result == text || result.empty()) {
            continue;
        }
        // One character more before the ellipsis would not fit.
        const std::string kept = result.substr(0, result.size() - kEllipsis.size());
        // The text is plain ASCII, so one byte more is one character more.
        const std::string longer = text.substr(0, kept.size() + 1) + kEllipsis;
        // Skipped when the result already drops just two characters, since a longer one would drop
        // a single character and is not a candidate. Of 30 characters, 28 kept is skipped, while
        // 27 kept is compared with 28.
        if (kept.size() + 2 < text.size()) {
            EXPECT_GT(width(longer), to) << to;
        }
    }
}

TEST_F(StringTruncation, KeepsOrDropsComposedCharactersWhole) {
    const std::string decomposed = "Cafe\u0301 Ole\u0301";  // e + combining acute, twice
    const std::string flags = "AB\U0001F1FA\U0001F1F8\U0001F1E9\U0001F1EA";
    const std::string conjuncts =
        "\u092e\u093e\u0930\u094d\u0917 \u0915\u094d\u0937\u0947\u0924\u094d\u0930";
    // In the first text an "e" at byte 3 and its two-byte accent form one character, so keeping 3
    // or 6 bytes is fine and keeping 4 is a cut inside it.
    for (const std::string& text : {decomposed, flags, conjuncts}) {
        const auto starts = graphemeClusterStarts(text);
        // Stays below the full width, so no result can be the whole text and a non-empty one must
        // end in an ellipsis.
        for (CGFloat to = 0; to < width(text); to += 2) {
            const std::string result = truncate(text, to, attributes);
            if (result.empty()) {
                continue;
            }
            ASSERT_TRUE(result.ends_with(kEllipsis)) << to;
            const std::size_t kept = result.size() - kEllipsis.size();
            EXPECT_TRUE(kept == 0 || std::find(starts.begin(), starts.end(), kept) != starts.end())
                << "cut inside a character at byte " << kept;
        }
    }
}

TEST(GraphemeClusters, GroupsWhatReadsAsOneCharacter) {
    struct Case {
        std::string text;
        std::vector<std::size_t> starts;
    };
    // Starts are byte offsets into UTF-8, not character counts: the joined family is 4 + 3 + 4 + 3
    // + 4 bytes, so the "x" after it starts at 18. The literal with the stray bytes is split after
    // \xFF because the following "a" is a hex digit and would otherwise be read as part of the
    // escape.
    const std::vector<Case> cases = {
        {"", {}},
        {"ab", {0, 1}},
        {"e\u0301x", {0, 3}},                        // combining mark
        {"\r\nx", {0, 2}},                           // CR LF
        {"\n\u0301", {0, 1}},                        // a mark after a control stands alone
        {"\U0001F1FA\U0001F1F8\U0001F1E9", {0, 8}},  // a flag, then a lone indicator
        {"\U0001F44D\U0001F3FDx", {0, 8}},           // emoji modifier
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467x", {0, 18}},  // joined family
        {"a\u200Db", {0, 4}},                                      // a joiner between letters
        {"\u1100\u1161\u11A8x", {0, 9}},                           // Hangul jamo syllable
        {"\uAC00\u11A8\uAC01", {0, 6}},                            // LV + T, then LVT
        {"\u0915\u093F", {0}},                                     // Devanagari spacing vowel sign
        {"\u0915\u094D\u0937\u093Ex", {0, 12}},                    // Devanagari conjunct
        {"\u0600\u0661\u0662", {0, 4}},                            // Arabic prepended mark
        {"\u0E01\u0E33\u0E02", {0, 6}},                            // Thai spacing vowel
        {"\xFF\u0301", {0, 1}},                                    // a mark after a stray byte
        {"\xFF"
         "a\xC3",
         {0, 1, 2}},           // stray bytes stand alone
        {"\xE2\x82", {0, 1}},  // a truncated sequence
    };
    for (const auto& c : cases) {
        // Some texts are not valid UTF-8, so they are printed through PrintToString(), which
        // escapes bytes that would garble a failure message.
        EXPECT_EQ(graphemeClusterStarts(c.text), c.starts) << testing::PrintToString(c.text);
    }
}

}  // namespace
