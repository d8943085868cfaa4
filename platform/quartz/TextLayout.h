#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class UIFont;

// Text in one font broken into lines: at line breaks, and greedily at spaces so that each line
// fits the width (a word wider than the width is broken between characters). Every line takes
// at least one character, so no width makes it stall. Bytes that are not UTF-8 count as U+FFFD.
class TextLayout {
public:
    struct Glyph {
        std::uint32_t glyph;
        // From the line's start and its baseline, in points, y downwards.
        CGFloat x;
        CGFloat y;
    };
    struct Line {
        std::vector<Glyph> glyphs;
        // Without the spaces that end the line.
        CGFloat width = 0;
    };

    // An infinite width breaks only at line breaks.
    TextLayout(const std::string& utf8, std::shared_ptr<UIFont> font, CGFloat width);

    const std::vector<Line>& lines() const { return lines_; }
    const std::shared_ptr<UIFont>& font() const { return font_; }
    // The widest line.
    CGFloat width() const;
    // One line height per line.
    CGFloat height() const;

    static std::u32string decodeUTF8(const std::string& utf8);

private:
    void layOutParagraph(const std::u32string& paragraph, CGFloat width);

    std::shared_ptr<UIFont> font_;
    std::vector<Line> lines_;
};
