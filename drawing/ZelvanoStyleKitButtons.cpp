/*
 * Draws the navigation and general-purpose buttons and the close button's X. A button is built in
 * layers: the body inset from the frame, then its text, then an icon on the two navigation
 * buttons. Text and icon shadows are passed as function pointers and applied inside a saved
 * graphics state, so they never reach the next layer. The close button shares none of this; it
 * scales a fixed 32 x 32 design into the frame.
 */
#include <cmath>

#include "drawing/ZVDrawingConventions.h"
#include "drawing/ZVGlyphPen.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"

// The button bodies (a rounded rect with a vertical two-colour gradient and a thin outline),
// their texts and icons, and the close button's X.
namespace {

const char* const kBoldFont = "Lato-Bold";
const char* const kRegularFont = "Lato-Regular";

// The names describe the resting state: a highlighted button runs the gradient the other way, so
// the bottom colour then appears at the top edge.
struct BodyColors {
    std::shared_ptr<UIColor> bottom;
    std::shared_ptr<UIColor> top;
    std::shared_ptr<UIColor> outline;
};

std::shared_ptr<UIColor> rgba(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1) {
    return UIColor::colorWithRed(red, green, blue, alpha);
}

BodyColors redBody() {
    return {rgba(0.698, 0.09, 0), rgba(0.898, 0.361, 0.369), rgba(0.502, 0.098, 0.106)};
}

BodyColors greenBody() {
    return {rgba(0.459, 0.651, 0.012), rgba(0.686, 0.831, 0.349), rgba(0.353, 0.498, 0.145)};
}

// The green outline's colour at half strength. The red buttons' texts use this shadow as well, so
// a change here shows on both colours.
void setGreenShadow(CGContext& context) {
    context.setShadow({-1, 0}, 1, rgba(0.353, 0.498, 0.145, 0.5));
}

// The extra alpha parameter keeps this from matching the void (*)(CGContext&) type that the
// drawing helpers accept, which is why the two wrappers below fix it at 0.5 and 0.75.
void setBlackShadow(CGContext& context, CGFloat alpha) {
    context.setShadow({0, 0}, 3, UIColor::blackColor()->colorWithAlphaComponent(alpha));
}

// One point is taken off each side, so {26, 35, 310, 38} becomes {27, 36, 308, 36}. The outline is
// centred on the body's edge and reaches 0.25 beyond it, which this margin keeps inside the frame.
CGRect bodyRect(CGRect frame) {
    return {frame.minX() + 1, frame.minY() + 1, frame.width() - 2, frame.height() - 2};
}

// Stop 0 at the bottom edge, or at the top when highlighted; the outline stroke stays set.
void drawBody(CGContext& context, CGRect body, const BodyColors& colors, bool highlighted) {
    auto path = UIBezierPath::bezierPathWithRoundedRect(body, 5);
    CGPoint bottom{body.midX(), body.maxY()};
    CGPoint top{body.midX(), body.minY()};
    // Highlighting only swaps the gradient's end points; colours, shape and outline stay the same,
    // so a pressed button looks lit from the opposite side.
    ZVDrawingConventions::gradientFill(context, *path, colors.bottom, colors.top,
                                       highlighted ? top : bottom, highlighted ? bottom : top);
    colors.outline->setStroke();
    path->setLineWidth(0.5);
    path->stroke();
}

void drawText(CGContext& context, const std::string& text, CGRect box,
              const NSStringAttributes& attributes, void (*setShadow)(CGContext&)) {
    context.saveGState();
    // A null function means text without a shadow, as the white button asks for.
    if (setShadow) {
        setShadow(context);
    }
    ZVDrawingConventions::drawCentredTextBox(context, text, box, attributes);
    context.restoreGState();
}

// Unlike drawText, this calls setShadow without a null check, so callers must pass a function.
void fillIcon(CGContext& context, const UIBezierPath& icon, void (*setShadow)(CGContext&)) {
    context.saveGState();
    setShadow(context);
    ZVDrawingConventions::fill(icon, rgba(1, 1, 1));
    context.restoreGState();
}

void setIconBlackShadow(CGContext& context) {
    setBlackShadow(context, 0.5);
}

void setTextBlackShadow(CGContext& context) {
    setBlackShadow(context, 0.75);
}

// A hand in an octagonal ring, at fixed offsets from the frame's origin. The hand and the inner
// octagon run the other way round from the outer octagon, which leaves the ring's inside open
// and the hand solid under the non-zero rule.
std::shared_ptr<UIBezierPath> stopSign(CGRect frame) {
    ZVGlyphPen pen = ZVGlyphPen::shifted(frame.minX(), frame.minY());
    // In pen.curve the end point comes first and the two control points follow. The hand starts at
    // the thumb, goes down around the palm and up its left side to the first finger.
    pen.move(85.61, 25.37);
    pen.curve(83.51, 30.16, 85.2, 27.3, 84.5, 29);
    pen.curve(80.76, 32.04, 82.8, 31, 81.9, 32.04);
    pen.line(78.14, 32.04);
    pen.curve(75.71, 29.45, 76.7, 32.04, 75.71, 31);
    struct Finger {
        CGFloat left, right, top;
    };
    // Listed left to right, the order in which the outline visits them. The first left edge,
    // 75.71, is where the palm curve above ends.
    const Finger fingers[] = {
        {75.71, 77.02, 22.2}, {77.5, 78.97, 20.27}, {79.42, 80.87, 19.44}, {81.33, 82.93, 20.35}};
    constexpr CGFloat kCap = 0.99;
    constexpr CGFloat kGapTop = 25.1;
    constexpr CGFloat kGapTurn = 0.5;
    for (size_t i = 0; i < 4; ++i) {
        const Finger& finger = fingers[i];
        pen.line(finger.left, finger.top);
        // Both control points sit kCap above the finger's top, so the tip rises by three quarters
        // of that, about 0.74, and is rounded rather than flat.
        pen.curve(finger.right, finger.top, finger.left, finger.top - kCap, finger.right,
                  finger.top - kCap);
        // Between fingers the outline drops to the gap and turns up into the next one. The last
        // finger has no successor; the line after the loop takes its right side down to the thumb,
        // so that line's 82.93 must match the last finger's right edge.
        if (i + 1 < 4) {
            CGFloat next = fingers[i + 1].left;
            pen.line(finger.right, kGapTop);
            pen.curve(next, kGapTop, finger.right, kGapTop + kGapTurn, next, kGapTop + kGapTurn);
        }
    }
    pen.line(82.93, 25.76);
    pen.curve(83.38, 25.9, 83.05, 25.85, 83.2, 25.92);
    pen.curve(83.99, 24.57, 83.6, 25.85, 83.8, 25);
    pen.curve(86.12, 24.4, 84.5, 23.54, 86.12, 23.54);
    pen.curve(85.61, 25.37, 86.12, 24.8, 85.8, 25.1);
    pen.close();

    // The outer octagon is 24 points across, from 67.71 to 91.71. It runs anticlockwise on screen
    // and counts -1 for the winding.
    pen.move(84.68, 13.71);
    pen.line(74.74, 13.71);
    pen.line(67.71, 20.74);
    pen.line(67.71, 30.68);
    pen.line(74.74, 37.71);
    pen.line(84.68, 37.71);
    pen.line(91.71, 30.68);
    pen.line(91.71, 20.74);
    pen.close();

    // Set 2 points inside the outer one and run clockwise, this brings the winding to -1 + 1 = 0,
    // which leaves the middle unfilled. The hand adds another 1 and is filled again. Reversing any
    // one contour would break this.
    pen.move(83.85, 15.71);
    pen.line(89.71, 21.56);
    pen.line(89.71, 29.85);
    pen.line(83.85, 35.71);
    pen.line(75.56, 35.71);
    pen.line(69.71, 29.85);
    pen.line(69.71, 21.56);
    pen.line(75.56, 15.71);
    pen.close();
    return pen.takePath();
}

// A right-pointing triangle with rounded corners in the 44 x 48 icon box.
std::shared_ptr<UIBezierPath> playTriangle(CGRect box) {
    ZVGlyphPen pen = ZVGlyphPen::shifted(box.minX(), box.minY());
    pen.move(41.9, 21.06);
    pen.line(29.17, 13.82);
    // This curve's points lie on the straight edge, as do those of its counterpart on the lower
    // edge, so neither bends the outline.
    pen.curve(18.83, 7.94, 25.72, 11.86, 22.28, 9.9);
    pen.line(5.63, 0.7);
    pen.curve(0, 3.59, 2.67, -0.92, 0, 0.9);
    pen.line(0, 44.41);
    pen.curve(5.63, 47.31, 0, 47.1, 2.67, 48.92);
    pen.line(18.6, 40.06);
    pen.curve(29.05, 34.18, 22.08, 38.1, 25.57, 36.14);
    pen.line(41.84, 26.94);
    // The control points overshoot to 44.74 so that the rounded tip itself reaches about 44, the
    // box's width.
    pen.curve(41.9, 21.06, 44.74, 25.3, 44.74, 22.7);
    pen.close();
    return pen.takePath();
}

void drawBigButton(CGRect frame, CGFloat fontSize, bool highlighted, const std::string& text,
                   const BodyColors& colors, const char* fontName,
                   const std::shared_ptr<UIColor>& textColor, void (*setShadow)(CGContext&)) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    // The body rectangle doubles as the text box, so the text is centred on the visible button.
    CGRect body = bodyRect(frame);
    drawBody(*context, body, colors, highlighted);
    drawText(*context, text, body,
             ZVDrawingConventions::textAttributes(fontName, fontSize, textColor,
                                                  NSTextAlignment::center),
             setShadow);
}

}  // namespace

void ZelvanoStyleKit::drawStopNavigationButton(CGRect frame, bool highlighted) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    drawBody(*context, bodyRect(frame), redBody(), highlighted);
    // The text starts at 98, past the stop sign's right edge at 91.71, and ends 63 points before
    // the frame's right edge. A 300-point frame leaves 300 - 161 = 139 points for it.
    CGRect textBox{frame.minX() + 98, frame.minY() + 1, frame.width() - 161, frame.height() - 2};
    drawText(*context, "Stop Navigation", textBox,
             ZVDrawingConventions::textAttributes(kBoldFont, 18, UIColor::whiteColor(),
                                                  NSTextAlignment::center),
             setGreenShadow);
    fillIcon(*context, *stopSign(frame), setIconBlackShadow);
}

void ZelvanoStyleKit::drawResumeNavigationButton(CGRect frame, bool highlighted) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    drawBody(*context, bodyRect(frame), greenBody(), highlighted);
    // The text begins 83 points down, below the icon, and takes about 40% of the remaining height,
    // rounded to a whole point. At height 150 that is 67 * 0.40299, so 27. The frame must be
    // taller than 83 for the box to have any height.
    CGRect textBox{frame.minX() + 1, frame.minY() + 83, frame.width() - 2,
                   std::floor((frame.height() - 83) * 0.40299 + 0.5)};
    drawText(*context, "Resume Navigation", textBox,
             ZVDrawingConventions::textAttributes(kBoldFont, 24, UIColor::whiteColor(),
                                                  NSTextAlignment::center),
             setGreenShadow);
    // Keeps the icon near the horizontal centre while moving it in whole points. At width 300, 256
    // * 0.49886 - 0.21 is about 127.5, floored to 127, and adding 0.71 gives 127.71; the icon's
    // middle is then 149.71. Its vertical place is fixed, ending at 72.71.
    CGRect iconBox{frame.minX() + std::floor((frame.width() - 44) * 0.49886 - 0.21) + 0.71,
                   frame.minY() + 24.71, 44, 48};
    fillIcon(*context, *playTriangle(iconBox), setGreenShadow);
}

void ZelvanoStyleKit::drawBigRedButton(CGRect frame, CGFloat fontSize, bool highlighted,
                                       const std::string& buttonText) {
    drawBigButton(frame, fontSize, highlighted, buttonText, redBody(), kBoldFont,
                  UIColor::whiteColor(), setGreenShadow);
}

void ZelvanoStyleKit::drawBigGreenButton(CGRect frame, CGFloat fontSize, bool highlighted,
                                         const std::string& buttonText) {
    drawBigButton(frame, fontSize, highlighted, buttonText, greenBody(), kBoldFont,
                  UIColor::whiteColor(), setGreenShadow);
}

void ZelvanoStyleKit::drawBigWhiteButton(CGRect frame, CGFloat fontSize, bool highlighted,
                                         const std::string& buttonText) {
    // One colour serves both outline and text, so the two change together.
    BodyColors colors{rgba(0.92, 0.92, 0.92), rgba(1, 1, 1), zVButtonTextColor()};
    drawBigButton(frame, fontSize, highlighted, buttonText, colors, kBoldFont, zVButtonTextColor(),
                  nullptr);
}

void ZelvanoStyleKit::drawBigGrayButton(CGRect frame, CGFloat fontSize, bool highlighted,
                                        const std::string& buttonText) {
    // The body is 70% opaque and lets the background show through, while the outline is fully
    // opaque.
    BodyColors colors{rgba(0.306, 0.314, 0.314, 0.7), rgba(0.502, 0.514, 0.514, 0.7),
                      rgba(0.235, 0.243, 0.243)};
    drawBigButton(frame, fontSize, highlighted, buttonText, colors, kRegularFont, zVWhite(),
                  setTextBlackShadow);
}

void ZelvanoStyleKit::drawCloseButton(CGRect frame, ResizingBehavior resizing) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    context->saveGState();
    CGRect fitted = apply(resizing, {0, 0, 32, 32}, frame);
    // Move first, then scale: the offset is in the caller's points and must not be multiplied by
    // the scale. If the fitted rectangle is 64 wide, the design's 32 points are doubled.
    context->translateBy(fitted.minX(), fitted.minY());
    context->scaleBy(fitted.width() / 32, fitted.height() / 32);
    ZVGlyphPen pen;
    // A single contour around the X, alternating between arm corners and the four notches, each
    // 6.4 from the centre at (16, 16). The order matters, since neighbours are joined by straight
    // lines.
    const CGPoint corners[] = {{25.6, 0},  {16, 9.6},  {6.4, 0},   {0, 6.4},
                               {9.6, 16},  {0, 25.6},  {6.4, 32},  {16, 22.4},
                               {25.6, 32}, {32, 25.6}, {22.4, 16}, {32, 6.4}};
    pen.move(corners[0].x, corners[0].y);
    for (size_t i = 1; i < std::size(corners); ++i) {
        pen.line(corners[i].x, corners[i].y);
    }
    pen.close();
    ZVDrawingConventions::fill(*pen.takePath(), rgba(0.737, 0.098, 0.078));
    context->restoreGState();
}

void ZelvanoStyleKit::drawCloseButton(CGRect frame, std::int64_t resizingRawValue) {
    // The enum is backed by std::int64_t, so the cast keeps any number intact, even one without an
    // enumerator, and leaves its handling to apply. The scoped type also selects the other
    // overload, so this does not call itself.
    drawCloseButton(frame, static_cast<ResizingBehavior>(resizingRawValue));
}
