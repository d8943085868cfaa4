#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/uikit/NSCoder.h"

namespace {

std::optional<NSTextAlignment> decodeAlignment(const NSCoder& coder) {
    static const std::map<std::string, NSTextAlignment> alignments = {
        {"left", NSTextAlignment::left},
        {"center", NSTextAlignment::center},
        {"right", NSTextAlignment::right},
    };
    auto name = coder.decodeStringForKey("textAlignment");
    if (!name) {
        return std::nullopt;
    }
    auto alignment = alignments.find(*name);
    if (alignment == alignments.end()) {
        std::cerr << "NSCoder: " << coder.source() << ": \"textAlignment\" is not \"left\", "
                  << "\"center\" or \"right\"; it is ignored\n";
        return std::nullopt;
    }
    return alignment->second;
}

}  // namespace

UILabel::UILabel(CGRect frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setNeedsDisplay();
}

UILabel::UILabel(const NSCoder& coder) : UIView(coder) {
    if (!coder.containsValueForKey("userInteractionEnabled")) {
        setUserInteractionEnabled(false);
    }
    text_ = coder.decodeStringForKey("text").value_or("");
    font_ = coder.decodeFontForKey("font");
    textColor_ = coder.decodeColorForKey("textColor");
    textAlignment_ = decodeAlignment(coder).value_or(NSTextAlignment::natural);
    numberOfLines_ =
        std::max(0, static_cast<int>(coder.decodeDoubleForKey("numberOfLines").value_or(1)));
    setNeedsDisplay();
}

std::shared_ptr<UIFont> UILabel::defaultFont() {
    return UIFont::fontWithName("HelveticaNeue-Bold", 17);
}

void UILabel::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

std::shared_ptr<UIFont> UILabel::font() const {
    return font_ ? font_ : defaultFont();
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

std::shared_ptr<UIColor> UILabel::textColor() const {
    return textColor_ ? textColor_ : UIColor::blackColor();
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    NSStringAttributes attributes{font(), textColor(), nullptr};
    if (numberOfLines_ == 1) {
        return sizeWithAttributes(text_, attributes);
    }
    CGFloat width = size.width > 0 ? size.width : std::numeric_limits<CGFloat>::max();
    CGRect used = boundingRectWithSize(text_, {width, std::numeric_limits<CGFloat>::max()},
                                       NSStringDrawingUsesLineFragmentOrigin, attributes);
    CGFloat height = used.size.height;
    if (numberOfLines_ > 0 && attributes.font) {
        height = std::min(height, numberOfLines_ * attributes.font->lineHeight());
    }
    return {used.size.width, height};
}

CGFloat UILabel::lineOffset(CGFloat spareWidth) const {
    switch (textAlignment_) {
        case NSTextAlignment::center:
            return spareWidth / 2;
        case NSTextAlignment::right:
            return spareWidth;
        default:
            return 0;
    }
}

void UILabel::drawRect(CGRect) {
    auto context = UIGraphicsGetCurrentContext();
    auto style = NSParagraphStyle::paragraphStyle();
    style->setAlignment(textAlignment_);
    NSStringAttributes attributes{font(), textColor(), style};
    if (!context || !attributes.font || text_.empty()) {
        return;
    }
    CGRect area = bounds();
    CGSize used = sizeThatFits(area.size);
    CGFloat top = area.origin.y + (area.height() - used.height) / 2;
    context->saveGState();
    context->clipToRect(area);
    if (numberOfLines_ == 1) {
        drawAtPoint(text_, {area.origin.x + lineOffset(area.width() - used.width), top},
                    attributes);
    } else {
        drawInRect(text_, {area.origin.x, top, area.width(), used.height}, attributes);
    }
    context->restoreGState();
}
