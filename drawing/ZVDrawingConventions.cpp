#include "drawing/ZVDrawingConventions.h"

#include <cmath>
#include <limits>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGGradient.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"

NSStringAttributes ZVDrawingConventions::textAttributes(const std::string& fontName,
                                                        CGFloat fontSize,
                                                        const std::shared_ptr<UIColor>& color,
                                                        NSTextAlignment alignment) {
    auto style = NSParagraphStyle::paragraphStyle();
    style->setAlignment(alignment);
    return {UIFont::fontWithName(fontName, fontSize), color, style};
}

void ZVDrawingConventions::drawCentredTextBox(CGContext& context, const std::string& text,
                                              CGRect box, const NSStringAttributes& attributes) {
    CGFloat height =
        boundingRectWithSize(text, {box.width(), std::numeric_limits<CGFloat>::infinity()},
                             NSStringDrawingUsesLineFragmentOrigin, attributes)
            .size.height;
    context.saveGState();
    context.clipToRect(box);
    drawInRect(text, {box.minX(), box.minY() + (box.height() - height) / 2, box.width(), height},
               attributes);
    context.restoreGState();
}

void ZVDrawingConventions::fill(const UIBezierPath& path, const std::shared_ptr<UIColor>& color) {
    color->setFill();
    path.fill();
}

void ZVDrawingConventions::gradientFill(CGContext& context, const UIBezierPath& path,
                                        const std::shared_ptr<UIColor>& startColor,
                                        const std::shared_ptr<UIColor>& endColor, CGPoint start,
                                        CGPoint end) {
    auto gradient = CGGradient::create({startColor, endColor}, {0, 1});
    context.saveGState();
    context.clipToPath(path);
    context.drawLinearGradient(*gradient, start, end);
    context.restoreGState();
}

void ZVDrawingConventions::drawPicture(CGContext& context, const std::shared_ptr<UIImage>& image,
                                       CGRect box) {
    if (!image) {
        return;
    }
    context.saveGState();
    context.clipToRect(box);
    image->drawAtPoint({std::floor(box.minX() + 0.5), std::floor(box.minY() + 0.5)});
    context.restoreGState();
}

std::shared_ptr<UIImage> ZVDrawingConventions::tilingImage(CGSize size,
                                                           const std::function<void()>& draw) {
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    draw();
    std::shared_ptr<UIImage> image;
    if (auto drawn = UIGraphicsGetImageFromCurrentImageContext()) {
        image = drawn->resizableImageWithCapInsets({0, 0, 0, 0}, UIImageResizingMode::tile);
    }
    UIGraphicsEndImageContext();
    return image;
}
