#pragma once

#include <memory>
#include <string>

#include "platform/quartz/CGGeometry.h"

class NSParagraphStyle;
class UIColor;
class UIFont;

// The attributes of drawn text. Without a font nothing is measured or drawn; without a colour
// the text is black; without a paragraph style it is left-aligned.
struct NSStringAttributes {
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> foregroundColor;
    std::shared_ptr<NSParagraphStyle> paragraphStyle;
};

enum NSStringDrawingOptions : unsigned {
    // Lay the text out in lines within the width, measured from the top of the first line.
    // Without it the text is one line per line break, measured from the first baseline.
    NSStringDrawingUsesLineFragmentOrigin = 1u << 0,
};

// The one-line size of the text (lines only at line breaks).
CGSize sizeWithAttributes(const std::string& text, const NSStringAttributes& attributes);
// The size of the text laid out for the size's width; the height is not limited.
CGRect boundingRectWithSize(const std::string& text, CGSize size, unsigned options,
                            const NSStringAttributes& attributes);
// Lines wrapped at the rect's width, the first baseline one line gap and one ascender below its
// top, each line placed within the width by the alignment. Every line is drawn; the caller
// clips.
void drawInRect(const std::string& text, CGRect rect, const NSStringAttributes& attributes);
// One line per line break, from the point as the top left.
void drawAtPoint(const std::string& text, CGPoint point, const NSStringAttributes& attributes);
