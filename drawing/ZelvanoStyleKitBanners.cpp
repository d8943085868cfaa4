/*
 * Draws the 80-point bands: the turn banner, with or without a sign, and the route progress bar.
 * Each public method fetches the current context and returns when there is none, since the helpers
 * take it by reference. Painting runs back to front, the band first and then what lies on it, so a
 * later step covers an earlier one where they overlap. The frame supplies only an origin and a
 * width; its height is not read.
 */
#include "drawing/UIColorZelvanoKit.h"
#include "drawing/ZVDrawingConventions.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"

// The turn banner and the progress bar: 80-point bands laid out from the frame's origin, with
// their variable bars at the context's origin.
namespace {

constexpr CGFloat kBandHeight = 80;
const char* const kBoldFont = "Lato-Bold";
const char* const kRegularFont = "Lato-Regular";

// Zero offset with a blur of 3 gives a soft halo on all sides. The setting stays in the graphics
// state, so call this between a save and a restore.
void setTextShadow(CGContext& context) {
    context.setShadow({0, 0}, 3, UIColor::colorWithRed(0, 0, 0, 0.5));
}

void drawShadowedText(CGContext& context, const std::string& text, CGRect box,
                      const NSStringAttributes& attributes) {
    // The save and restore confine the shadow to this one text; otherwise the fills and pictures
    // drawn afterwards would be shadowed too.
    context.saveGState();
    setTextShadow(context);
    ZVDrawingConventions::drawCentredTextBox(context, text, box, attributes);
    context.restoreGState();
}

// No context is passed because a bezier path fills into the current one, which the public methods
// have already checked for.
void fillRect(CGRect rect, const std::shared_ptr<UIColor>& color) {
    ZVDrawingConventions::fill(*UIBezierPath::bezierPathWithRect(rect), color);
}

// Band, indicator, both texts and the turn picture; the texts start `textInset` from the left.
void drawTurnBanner(CGContext& context, CGRect frame, const std::shared_ptr<UIColor>& approachColor,
                    const std::shared_ptr<UIImage>& image, CGFloat approachIndicatorWidth,
                    const std::string& street, const std::string& distance, CGFloat textInset) {
    CGFloat x = frame.minX(), y = frame.minY(), width = frame.width();
    fillRect({x, y, width, kBandHeight},
             withAlpha(*UIColor::colorWithRed(0.005, 0.005, 0.005, 1), 0.7));
    // A null colour leaves the indicator out. It is painted after the band and before the texts,
    // so the texts stay readable on top of it.
    if (approachColor) {
        fillRect({0, 0, approachIndicatorWidth, kBandHeight}, approachColor);
    }
    auto white = ZelvanoStyleKit::zVWhite();
    // The street box spans y + 13 to y + 43 and the distance box follows directly, down to y + 63.
    // Taking the inset off the width ends both at the frame's right edge: width 320 and inset 80
    // give 240.
    drawShadowedText(
        context, street, {x + textInset, y + 13, width - textInset, 30},
        ZVDrawingConventions::textAttributes(kBoldFont, 24, white, NSTextAlignment::left));
    drawShadowedText(
        context, distance, {x + textInset, y + 43, width - textInset, 20},
        ZVDrawingConventions::textAttributes(kRegularFont, 18, white, NSTextAlignment::left));
    ZVDrawingConventions::drawPicture(context, image, {x, y, 80, 80});
}

}  // namespace

void ZelvanoStyleKit::drawVisualTurnIndicator(CGRect frame,
                                              const std::shared_ptr<UIColor>& approachColor,
                                              const std::shared_ptr<UIImage>& image,
                                              CGFloat approachIndicatorWidth,
                                              const std::string& street,
                                              const std::string& distance) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    // An inset of 80 starts the texts exactly where the 80-point turn picture ends.
    drawTurnBanner(*context, frame, approachColor, image, approachIndicatorWidth, street, distance,
                   80);
}

void ZelvanoStyleKit::drawVisualTurnIndicatorWithSign(
    CGRect frame, const std::shared_ptr<UIColor>& approachColor,
    const std::shared_ptr<UIImage>& sign, const std::shared_ptr<UIImage>& image,
    CGFloat approachIndicatorWidth, const std::string& street, const std::string& distance) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    drawTurnBanner(*context, frame, approachColor, image, approachIndicatorWidth, street, distance,
                   140);
    // The sign covers x + 80 to x + 128, just right of the turn picture, leaving 12 points before
    // the texts at 140. The offset of 16 centres it in the band: 16 + 48 + 16 = 80.
    ZVDrawingConventions::drawPicture(*context, sign,
                                      {frame.minX() + 80, frame.minY() + 16, 48, 48});
}

void ZelvanoStyleKit::drawRouteProgress(CGRect frame, CGFloat approachIndicatorWidth,
                                        const std::string& firstLine, const std::string& secondLine,
                                        const std::string& thirdLine) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    CGFloat x = frame.minX(), y = frame.minY(), width = frame.width();
    auto grey = UIColor::colorWithRed(0.573, 0.573, 0.573, 1);
    auto secondaryAttributes =
        ZVDrawingConventions::textAttributes(kRegularFont, 14, grey, NSTextAlignment::left);

    fillRect({x, y, width, kBandHeight}, UIColor::colorWithRed(0.2, 0.2, 0.2, 1));
    drawShadowedText(
        *context, firstLine, {x + 49, y + 5, width - 49, 30},
        ZVDrawingConventions::textAttributes(kBoldFont, 21, zVWhite(), NSTextAlignment::left));
    drawShadowedText(*context, secondLine, {x + 49, y + 30, width - 49, 20}, secondaryAttributes);

    // The disc spans x + 10 to x + 35, clear of the texts at x + 49. The two pause bars, 3 wide
    // with a gap of 3, cover x + 18 to x + 27, so their middle falls on the disc's centre at x +
    // 22.5.
    CGRect circle{x + 10, y + 22, 25, 25};
    ZVDrawingConventions::gradientFill(*context, *UIBezierPath::bezierPathWithOvalInRect(circle),
                                       UIColor::colorWithRed(0.502, 0.514, 0.514, 1),
                                       UIColor::colorWithRed(0.306, 0.314, 0.314, 1),
                                       {circle.midX(), circle.minY()},
                                       {circle.midX(), circle.maxY()});
    auto barColor = UIColor::colorWithRed(0.784, 0.784, 0.784, 1);
    ZVDrawingConventions::fill(*UIBezierPath::bezierPathWithRoundedRect({x + 18, y + 30, 3, 10}, 1),
                               barColor);
    ZVDrawingConventions::fill(*UIBezierPath::bezierPathWithRoundedRect({x + 24, y + 30, 3, 10}, 1),
                               barColor);

    // The track must come before the fill, or it would paint over the progress. The fill's length
    // is in points, not a fraction, and is not clamped here, so callers keep it between 0 and the
    // frame's width.
    fillRect({x, y + 70, width, 10}, shadow(*zVBlue(), 0.5));
    fillRect({0, 70, approachIndicatorWidth, 10}, zVBlue());
    drawShadowedText(*context, thirdLine, {x + 49, y + 47, width - 49, 20}, secondaryAttributes);
}
