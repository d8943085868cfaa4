#include "platform/quartz/NSStringDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/NSParagraphStyle.h"
#include "platform/quartz/TextLayout.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/quartz/UIGraphics.h"

namespace {

constexpr CGFloat kUnlimited = std::numeric_limits<CGFloat>::infinity();

NSTextAlignment alignmentOf(const NSStringAttributes& attributes) {
    return attributes.paragraphStyle ? attributes.paragraphStyle->alignment()
                                     : NSTextAlignment::natural;
}

CGFloat lineOffset(NSTextAlignment alignment, CGFloat boxWidth, CGFloat lineWidth) {
    switch (alignment) {
        case NSTextAlignment::center:
            return (boxWidth - lineWidth) / 2;
        case NSTextAlignment::right:
            return boxWidth - lineWidth;
        default:
            return 0;
    }
}

// Paints the laid-out lines with the box's top left at the origin.
void drawLayout(const TextLayout& layout, CGPoint origin, CGFloat boxWidth,
                const NSStringAttributes& attributes) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context || layout.lines().empty() || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y)) {
        return;
    }
    NSTextAlignment alignment = alignmentOf(attributes);
    UIColor color = attributes.foregroundColor ? *attributes.foregroundColor : UIColor(0, 0, 0, 1);
    CGFloat lineHeight = layout.font()->lineHeight();
    context->paint([&](cairo_t* cairo) {
        cairo_set_source_rgba(
            cairo, std::clamp(color.red(), 0.0, 1.0), std::clamp(color.green(), 0.0, 1.0),
            std::clamp(color.blue(), 0.0, 1.0), std::clamp(color.alpha(), 0.0, 1.0));
        CGFloat baseline = origin.y + layout.firstBaseline();
        for (const auto& line : layout.lines()) {
            CGFloat x = origin.x + lineOffset(alignment, boxWidth, line.width);
            layout.showLine(cairo, line, {x, baseline});
            baseline += lineHeight;
        }
    });
}

}  // namespace

CGSize sizeWithAttributes(const std::string& text, const NSStringAttributes& attributes) {
    TextLayout layout(text, attributes.font, kUnlimited);
    return {layout.width(), layout.height()};
}

CGRect boundingRectWithSize(const std::string& text, CGSize size, unsigned options,
                            const NSStringAttributes& attributes) {
    if (!(options & NSStringDrawingUsesLineFragmentOrigin)) {
        TextLayout layout(text, attributes.font, kUnlimited);
        return {0, -layout.firstBaseline(), layout.width(), layout.height()};
    }
    TextLayout layout(text, attributes.font, size.width);
    return {0, 0, layout.width(), layout.height()};
}

void drawInRect(const std::string& text, CGRect rect, const NSStringAttributes& attributes) {
    TextLayout layout(text, attributes.font, rect.size.width);
    drawLayout(layout, rect.origin, rect.size.width, attributes);
}

void drawAtPoint(const std::string& text, CGPoint point, const NSStringAttributes& attributes) {
    TextLayout layout(text, attributes.font, kUnlimited);
    drawLayout(layout, point, layout.width(), attributes);
}
