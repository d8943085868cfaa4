#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class UIFont;
typedef struct _PangoLayoutLine PangoLayoutLine;

// Text in one font laid out in lines by Pango: shaped, with fallback fonts from the system for
// characters the font lacks, in the order Unicode's bidirectional algorithm gives, and broken by
// Unicode's line-breaking rules so that each line fits the width (a word wider than the width
// is broken between characters). Every line takes at least one character, so no width makes it
// stall. Lines are placed by the font's own metrics, one line height apart, whichever fallback
// fonts they hold. Bytes that are not UTF-8 count as U+FFFD.
class TextLayout {
public:
    struct Glyph {
        std::uint32_t glyph;
        // From the line's left end and its baseline, in points, y downwards.
        CGFloat x;
        CGFloat y;
        // Which of the layout's fonts holds the glyph.
        std::size_t font = 0;

        bool operator==(const Glyph&) const = default;
    };
    struct Line {
        // In visual order, left to right.
        std::vector<Glyph> glyphs;
        // Without the spaces that end the line.
        CGFloat width = 0;

        bool operator==(const Line&) const = default;
    };
    // What laying out makes: the lines, and the fonts their glyphs are in, referenced so that
    // they outlive Pango's caches. Shared, never changed once made.
    struct LaidOut {
        std::vector<Line> lines;
        std::vector<std::shared_ptr<cairo_scaled_font_t>> fonts;
    };

    // An infinite width breaks only at line breaks. Text laid out before in the same font, size
    // and width is not laid out again.
    TextLayout(const std::string& utf8, std::shared_ptr<UIFont> font, CGFloat width);

    const std::vector<Line>& lines() const { return laidOut_->lines; }
    const std::shared_ptr<UIFont>& font() const { return font_; }
    // The widest line.
    CGFloat width() const;
    // One line height per line.
    CGFloat height() const;
    // From the top of the first line to its baseline: the font's line gap and its ascender.
    CGFloat firstBaseline() const;
    // Paints the line's glyphs with the Cairo state's source, its baseline's left end at the
    // point in the state's user space.
    void showLine(cairo_t* cairo, const Line& line, CGPoint baselineStart) const;

    static std::u32string decodeUTF8(const std::string& utf8);

private:
    void layOut(const std::string& utf8, CGFloat width);

    std::shared_ptr<UIFont> font_;
    std::shared_ptr<const LaidOut> laidOut_;
};
