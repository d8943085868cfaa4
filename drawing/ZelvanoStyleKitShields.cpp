/*
 * Draws the three highway shields and renders them as images. Each shield stacks filled outlines
 * from back to front, with a white shape underneath that shows as the border, and writes the
 * number last. One pen serves all the layers of a shield: an outline function traces a closed
 * contour and fill takes the path off the pen before the next one is traced. The image functions
 * run the same drawing code inside an image of the design's size.
 */
#include "drawing/ZVDrawingConventions.h"
#include "drawing/ZVGlyphPen.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"

// The shields are laid out in their 48 x 48 design box, each outline symmetric about its
// centre line: the left half is traced, then the right half as its mirror image.
namespace {

constexpr CGFloat kShieldSide = 48;
const char* const kNumberFont = "HelveticaNeue-Bold";
constexpr CGFloat kNumberSize = 24;

// The size is fixed at 24 and does not shrink for longer numbers; only the colour differs between
// shields.
NSStringAttributes numberAttributes(const std::shared_ptr<UIColor>& color) {
    return ZVDrawingConventions::textAttributes(kNumberFont, kNumberSize, color,
                                                NSTextAlignment::center);
}

void fill(ZVGlyphPen& pen, CGFloat red, CGFloat green, CGFloat blue) {
    ZVDrawingConventions::fill(*pen.takePath(), UIColor::colorWithRed(red, green, blue, 1));
}

// From the top point down the left side to the bottom point, then up the right side.
void outlineSpade(ZVGlyphPen& pen, CGFloat top, CGFloat inset, CGFloat cornerX, CGFloat cornerY,
                  CGFloat bottom) {
    // The inset narrows the outline horizontally only. With 1.5 the width is 45 and the scale
    // 0.9375, so x(12) is 1.5 + 11.25 = 12.75. Heights such as 31.38 and 39.02 are the same at
    // every inset, and cornerX is already a final position that x() must not scale again.
    CGFloat side = inset;
    CGFloat width = 48 - 2 * inset;
    CGFloat scale = width / 48;
    auto x = [&](CGFloat designX) { return side + designX * scale; };
    // Reflects about x = 24, so a change to the left half carries over to the right.
    auto mirror = [](CGFloat value) { return 48 - value; };
    pen.move(24, top);
    pen.curve(side, 31.38, x(12), top + 3, side, 16);
    pen.line(side, 39.02);
    pen.curve(cornerX, cornerY, side, 43, side + 3 * scale, cornerY - 0.8);
    pen.curve(24, bottom, cornerX + 5.8 * scale, cornerY + 1.3, 18, bottom);
    pen.curve(mirror(cornerX), cornerY, 30, bottom, mirror(cornerX + 5.8 * scale), cornerY + 1.3);
    pen.curve(mirror(side), 39.02, mirror(side + 3 * scale), cornerY - 0.8, mirror(side), 43);
    pen.line(mirror(side), 31.38);
    pen.curve(24, top, mirror(side), 16, mirror(x(12)), top + 3);
    pen.close();
}

// The mirrored half is written out in numbers here, so an edit on one side needs its partner too:
// the x values of a pair add up to 48, as 3.27 and 44.73 do, and the two control points swap
// places because the right side is traced upwards.
void outlineUSShield(ZVGlyphPen& pen) {
    pen.move(24, 0);
    pen.curve(8.78, 0, 21, 3.68, 11.8, 3.68);
    pen.line(0, 8.19);
    pen.curve(3.27, 18.02, 0.8, 11, 3.27, 14.5);
    pen.curve(0.07, 30.5, 3.27, 23, 0.07, 26);
    pen.curve(2.14, 37.37, 0.07, 33.5, 1.2, 35.8);
    pen.curve(17.06, 44.58, 5.5, 42, 11.5, 44);
    pen.curve(24, 48, 20.5, 45, 23, 46.5);
    pen.curve(30.94, 44.58, 25, 46.5, 27.5, 45);
    pen.curve(45.86, 37.37, 36.5, 44, 42.5, 42);
    pen.curve(47.93, 30.5, 46.8, 35.8, 47.93, 33.5);
    pen.curve(44.73, 18.02, 47.93, 26, 44.73, 23);
    pen.curve(48, 8.19, 44.73, 14.5, 47.2, 11);
    pen.line(39.23, 0);
    pen.curve(24, 0, 36.2, 3.68, 27, 3.68);
    pen.close();
}

void outlineInterstateShield(ZVGlyphPen& pen) {
    // Twice the centre line at 24.14, so kSum - v mirrors v: the top corner at 6.76 is matched by
    // 41.52.
    constexpr CGFloat kSum = 48.28;
    pen.move(24.14, 0);
    pen.curve(6.76, 0, 19, 1.73, 11.9, 1.73);
    pen.curve(0.14, 18.52, 3, 4, 0.14, 10);
    pen.curve(24.14, 48, 0.14, 30, 14, 44.5);
    pen.curve(kSum - 0.14, 18.52, kSum - 14, 44.5, kSum - 0.14, 30);
    pen.curve(kSum - 6.76, 0, kSum - 0.14, 10, kSum - 3, 4);
    pen.curve(24.14, 0, kSum - 11.9, 1.73, kSum - 19, 1.73);
    pen.close();
}

// The field's straight top at 11.18 lies about one point below the band's lower edge at 10.13, and
// the white shield shows between them as a dividing line.
void outlineInterstateField(ZVGlyphPen& pen) {
    pen.move(2.46, 11.18);
    pen.line(45.85, 11.18);
    pen.curve(46.88, 18.52, 46.5, 13, 46.88, 15.5);
    pen.curve(24.16, 46.69, 46.88, 29.5, 35.5, 41.6);
    pen.curve(1.43, 18.52, 12.8, 41.6, 1.43, 29.5);
    pen.curve(2.46, 11.18, 1.43, 15.5, 1.8, 13);
    pen.close();
}

// The lower edge is traced left to right, then the curved top edge back. Its x values mirror about
// 24.16, like the field's, so pairs add up to about 48.31.
void outlineInterstateBand(ZVGlyphPen& pen) {
    pen.move(2.78, 10.13);
    pen.line(45.53, 10.13);
    pen.curve(41.06, 1.5, 44.5, 6, 42.8, 3.3);
    pen.curve(32.85, 2.57, 38.2, 2.57, 35.7, 2.8);
    pen.curve(24.16, 1.33, 29.5, 2.3, 26.5, 1.9);
    pen.curve(15.46, 2.57, 21.8, 1.9, 18.8, 2.3);
    pen.curve(7.25, 1.5, 12.6, 2.8, 10.1, 2.57);
    pen.curve(2.78, 10.13, 5.5, 3.3, 3.8, 6);
    pen.close();
}

}  // namespace

void ZelvanoStyleKit::drawCAHighway(const std::string& highwayNumber) {
    ZVGlyphPen pen;
    outlineSpade(pen, 0, 0, 6.2, 46.3, 48);
    fill(pen, 1, 1, 1);
    // The same shape again, smaller, over the white one. What stays white is a border of about 1.5
    // points: 1.51 at the top, 1.5 at the sides and 1.44 at the bottom.
    outlineSpade(pen, 1.51, 1.5, 6.56, 44.91, 46.56);
    fill(pen, 0.045, 0.351, 0.26);
    drawInRect(highwayNumber, {0, 14, 48, 26}, numberAttributes(UIColor::whiteColor()));
}

void ZelvanoStyleKit::drawUSHighway(const std::string& highwayNumber) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    ZVGlyphPen pen;
    outlineUSShield(pen);
    fill(pen, 1, 1, 1);
    ZVDrawingConventions::drawCentredTextBox(*context, highwayNumber, {0, 11, 48, 26},
                                             numberAttributes(UIColor::blackColor()));
}

void ZelvanoStyleKit::drawInterstate(const std::string& highwayNumber, CGFloat nudge) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    ZVGlyphPen pen;
    // The white shield must be filled first, since the blue field and red band lie inside it and
    // would be hidden by a later white fill.
    outlineInterstateShield(pen);
    fill(pen, 1, 1, 1);
    outlineInterstateField(pen);
    fill(pen, 0.037, 0.312, 0.619);
    outlineInterstateBand(pen);
    fill(pen, 0.791, 0, 0.045);
    context->saveGState();
    // Together with the box this puts the number between 12 and 38, within the blue field. The
    // nudge shifts it sideways only: a nudge of 2 moves its centre from 24 to 26. The restore
    // keeps the move from affecting later drawing.
    context->translateBy(0, 12);
    ZVDrawingConventions::drawCentredTextBox(*context, highwayNumber, {nudge, 0, 48, 26},
                                             numberAttributes(UIColor::whiteColor()));
    context->restoreGState();
}

std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfCAHighway(const std::string& highwayNumber) {
    // The number is captured by reference, so the block has to run before this call returns. The
    // drawing code has its 48-point layout built in; changing kShieldSide alone resizes the
    // canvas, not the shield.
    return ZVDrawingConventions::tilingImage({kShieldSide, kShieldSide},
                                             [&] { drawCAHighway(highwayNumber); });
}

std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfUSHighway(const std::string& highwayNumber) {
    return ZVDrawingConventions::tilingImage({kShieldSide, kShieldSide},
                                             [&] { drawUSHighway(highwayNumber); });
}

std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfInterstate(const std::string& highwayNumber,
                                                            CGFloat nudge) {
    return ZVDrawingConventions::tilingImage({kShieldSide, kShieldSide},
                                             [&] { drawInterstate(highwayNumber, nudge); });
}
