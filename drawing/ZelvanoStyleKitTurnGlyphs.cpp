#include <array>

#include "drawing/UIColorZelvanoKit.h"
#include "drawing/ZVDrawingConventions.h"
#include "drawing/ZVGlyphPen.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "platform/quartz/UIImageTarget.h"

// The outlines are laid out in the 80 x 80 design box; mirrored glyphs reuse their partner's
// outline through a mirrored pen.
namespace {

constexpr int kGlyphCount = 18;
constexpr CGFloat kGlyphSide = 80;

void fillWhite(ZVGlyphPen& pen) {
    ZVDrawingConventions::fill(*pen.takePath(), ZelvanoStyleKit::zVWhite());
}

// The other road of a two-path glyph.
void fillHalfWhite(ZVGlyphPen& pen) {
    ZVDrawingConventions::fill(*pen.takePath(), withAlpha(*ZelvanoStyleKit::zVWhite(), 0.5));
}

void outlineUTurnLeft(ZVGlyphPen& pen) {
    pen.move(57, 59);
    pen.line(57, 34.055);
    pen.curve(39.945, 17, 57, 24.636, 49.364, 17);
    pen.curve(22.89, 34.055, 30.526, 17, 22.89, 24.636);
    pen.line(22.89, 35.54);
    pen.line(16, 35.54);
    pen.line(27.65, 53.52);
    pen.line(39.39, 35.59);
    pen.line(32.5, 35.59);
    pen.line(32.5, 34.055);
    pen.curve(39.95, 26.605, 32.5, 29.94, 35.835, 26.605);
    pen.curve(47.4, 34.055, 44.065, 26.605, 47.4, 29.94);
    pen.line(47.4, 59);
    pen.close();
}

void outlineHardLeft(ZVGlyphPen& pen) {
    pen.move(51, 61);
    pen.line(51, 28);
    pen.curve(46.5, 19, 51, 22.5, 49, 19);
    pen.curve(43.19, 19.738, 45.3, 19, 44.14, 19);
    pen.line(27.866, 31.797);
    pen.line(23.8, 26.63);
    pen.line(17, 45.92);
    pen.line(37.69, 44.28);
    pen.line(33.624, 39.113);
    pen.line(41.69, 32.765);
    pen.line(41.69, 61);
    pen.close();
}

void outlineTurnLeft(ZVGlyphPen& pen) {
    pen.move(58, 61);
    pen.line(58, 36.57);
    pen.curve(47.77, 26.34, 58, 30.92, 53.42, 26.34);
    pen.line(35.02, 26.34);
    pen.line(35.02, 19);
    pen.line(16, 31.45);
    pen.line(35.02, 43.91);
    pen.line(35.02, 36.57);
    pen.line(47.81, 36.57);
    pen.line(47.81, 61);
    pen.close();
}

void outlineSlightRight(ZVGlyphPen& pen) {
    pen.move(29, 61);
    pen.line(29, 41);
    pen.curve(32.624, 33.71, 29, 38.5, 30.574, 35.14);
    pen.line(44.924, 25.129);
    pen.line(41.08, 19.62);
    pen.line(62, 19);
    pen.line(54.14, 38.34);
    pen.line(50.296, 32.831);
    pen.line(38.39, 41.137);
    pen.line(38.39, 61);
    pen.close();
}

void outlineForward(ZVGlyphPen& pen) {
    pen.move(35.19, 60);
    pen.line(35.19, 33.7);
    pen.line(29, 33.7);
    pen.line(39.53, 18);
    pen.line(50, 33.75);
    pen.line(43.81, 33.75);
    pen.line(43.81, 60);
    pen.close();
}

// An oval traced against the pin's direction, so that the non-zero rule leaves it empty.
void outlineHole(ZVGlyphPen& pen, CGFloat cx, CGFloat cy, CGFloat rx, CGFloat ry) {
    CGFloat kx = rx * 0.5523, ky = ry * 0.5523;
    pen.move(cx + rx, cy);
    pen.curve(cx, cy - ry, cx + rx, cy - ky, cx + kx, cy - ry);
    pen.curve(cx - rx, cy, cx - kx, cy - ry, cx - rx, cy - ky);
    pen.curve(cx, cy + ry, cx - rx, cy + ky, cx - kx, cy + ry);
    pen.curve(cx + rx, cy, cx + kx, cy + ry, cx + rx, cy + ky);
    pen.close();
}

void outlineVTIDestination(ZVGlyphPen& pen) {
    pen.move(38.5, 62);
    pen.curve(24, 32.5, 33, 50, 24, 41);
    pen.curve(38.5, 18, 24, 24.492, 30.492, 18);
    pen.curve(53, 32.5, 46.508, 18, 53, 24.492);
    pen.curve(38.5, 62, 53, 41, 44, 50);
    pen.close();
    outlineHole(pen, 38.5, 31.75, 4.61, 4.81);
}

void outlineVTIDestinationLeft(ZVGlyphPen& pen) {
    pen.move(56.055, 59);
    pen.curve(43.11, 33.945, 51.5, 48.5, 43.11, 41.5);
    pen.curve(56.055, 21, 43.11, 26.796, 48.906, 21);
    pen.curve(69, 33.945, 63.204, 21, 69, 26.796);
    pen.curve(56.055, 59, 69, 41.5, 60.6, 48.5);
    pen.close();
    outlineHole(pen, 56.06, 32.88, 4.1, 4.15);
    pen.move(39.29, 35.45);
    pen.line(26.8, 35.45);
    pen.line(26.8, 28.92);
    pen.line(10, 40.04);
    pen.line(26.8, 51.08);
    pen.line(26.8, 44.55);
    pen.line(39.29, 44.55);
    pen.close();
}

void outlineExitRightRoad(ZVGlyphPen& pen) {
    pen.move(28, 18.97);
    pen.line(37.7, 18.97);
    pen.line(37.7, 61.42);
    pen.line(28, 61.42);
    pen.close();
}

void outlineExitRightArrow(ZVGlyphPen& pen) {
    pen.move(28, 61.43);
    pen.curve(50.752, 25.469, 28, 44, 39.321, 29.118);
    pen.line(48.7, 19.04);
    pen.line(69.41, 24.76);
    pen.line(55.74, 41.09);
    pen.line(53.688, 34.661);
    pen.curve(37.65, 61.43, 47.019, 36.79, 37.65, 49);
    pen.close();
}

void outlineExitLeftRoad(ZVGlyphPen& pen) {
    pen.move(47.7, 18.97);
    pen.line(57.4, 18.97);
    pen.line(57.4, 61.42);
    pen.line(47.7, 61.42);
    pen.close();
}

void outlineExitLeftArrow(ZVGlyphPen& pen) {
    pen.move(57.41, 61.43);
    pen.curve(35.176, 25.568, 57.41, 44, 46.633, 29.138);
    pen.line(37.21, 19.04);
    pen.line(17, 24.76);
    pen.line(30.34, 41.09);
    pen.line(32.374, 34.562);
    pen.curve(47.99, 61.43, 39.057, 36.644, 47.99, 49);
    pen.close();
}

void outlineMergeRightLane(ZVGlyphPen& pen) {
    pen.move(35.08, 26.07);
    pen.line(43.6, 26.07);
    pen.line(43.6, 32);
    pen.curve(55.53, 56.33, 43.6, 40, 50.85, 49.84);
    pen.line(48.62, 61.31);
    pen.curve(35.08, 32, 43.94, 54.82, 35.08, 42);
    pen.close();
}

void outlineMergeRightArrow(ZVGlyphPen& pen) {
    pen.move(23, 57.02);
    pen.curve(34.87, 35, 27.68, 50.53, 34.87, 42);
    pen.line(34.87, 29.22);
    pen.line(28.86, 29.23);
    pen.line(39.09, 13);
    pen.line(49.38, 29.19);
    pen.line(43.37, 29.2);
    pen.line(43.37, 38);
    pen.curve(29.9, 62, 43.37, 46, 35.75, 53.89);
    pen.close();
}

void outlineMergeLane(ZVGlyphPen& pen) {
    pen.move(44.16, 26.07);
    pen.line(44.16, 32);
    pen.curve(30.15, 61.31, 44.16, 42, 34.73, 54.74);
    pen.line(23, 56.33);
    pen.curve(35.64, 32, 27.58, 49.76, 35.64, 40);
    pen.line(35.64, 26.07);
    pen.close();
}

void outlineMergeArrow(ZVGlyphPen& pen) {
    pen.move(56.3, 57.02);
    pen.curve(43.91, 35, 51.72, 50.45, 43.91, 42);
    pen.line(43.91, 29.23);
    pen.line(50.23, 29.23);
    pen.line(39.64, 13);
    pen.line(28.99, 29.19);
    pen.line(35.31, 29.2);
    pen.line(35.31, 38);
    pen.curve(49.15, 62, 35.31, 46, 43.43, 53.79);
    pen.close();
}

void outlineRightAtTheForkBranch(ZVGlyphPen& pen) {
    pen.move(33.25, 64.36);
    pen.line(33.25, 52);
    pen.curve(26, 30, 33.25, 44, 26, 38);
    pen.line(26, 22);
    pen.line(33.15, 22);
    pen.line(33.15, 30);
    pen.curve(42.92, 50, 33.15, 36, 42.92, 42);
    pen.line(42.92, 64.36);
    pen.close();
}

void outlineRightAtTheForkArrow(ZVGlyphPen& pen) {
    pen.move(33.25, 64.36);
    pen.line(33.25, 52);
    pen.curve(41.613, 24.399, 33.25, 40, 35.737, 32.49);
    pen.line(35.9, 20.25);
    pen.line(55.9, 12);
    pen.line(55.15, 34.23);
    pen.line(49.437, 30.081);
    pen.curve(42.92, 52, 44.736, 36.554, 42.92, 44);
    pen.line(42.92, 64.36);
    pen.close();
}

// Partners drawn as mirror images: x becomes the sum minus x, then the shift.
ZVGlyphPen uTurnRightPen() {
    return ZVGlyphPen::mirrored(79);
}
ZVGlyphPen hardRightPen() {
    return ZVGlyphPen::mirrored(82);
}
ZVGlyphPen turnRightPen() {
    return ZVGlyphPen::mirrored(80, 0, -2);
}
ZVGlyphPen slightLeftPen() {
    return ZVGlyphPen::mirrored(76);
}
ZVGlyphPen vTIDestinationRightPen() {
    return ZVGlyphPen::mirrored(82, 0, 3);
}
ZVGlyphPen leftAtTheForkPen() {
    return ZVGlyphPen::mirrored(78.9, 0, 1);
}

void drawOnePath(void (*outline)(ZVGlyphPen&), ZVGlyphPen pen = ZVGlyphPen()) {
    outline(pen);
    fillWhite(pen);
}

void drawTwoPaths(void (*otherRoad)(ZVGlyphPen&), void (*arrow)(ZVGlyphPen&),
                  ZVGlyphPen pen = ZVGlyphPen()) {
    otherRoad(pen);
    fillHalfWhite(pen);
    arrow(pen);
    fillWhite(pen);
}

std::array<std::shared_ptr<UIImage>, kGlyphCount>& glyphImages() {
    static std::array<std::shared_ptr<UIImage>, kGlyphCount> images;
    return images;
}

}  // namespace

void ZelvanoStyleKit::drawUTurnLeft() {
    drawOnePath(outlineUTurnLeft);
}
void ZelvanoStyleKit::drawExitRight() {
    drawTwoPaths(outlineExitRightRoad, outlineExitRightArrow);
}
void ZelvanoStyleKit::drawMergeRight() {
    drawTwoPaths(outlineMergeRightLane, outlineMergeRightArrow);
}
void ZelvanoStyleKit::drawUTurnRight() {
    drawOnePath(outlineUTurnLeft, uTurnRightPen());
}
void ZelvanoStyleKit::drawVTIDestination() {
    drawOnePath(outlineVTIDestination);
}
void ZelvanoStyleKit::drawHardLeft() {
    drawOnePath(outlineHardLeft);
}
void ZelvanoStyleKit::drawHardRight() {
    drawOnePath(outlineHardLeft, hardRightPen());
}
void ZelvanoStyleKit::drawTurnLeft() {
    drawOnePath(outlineTurnLeft);
}
void ZelvanoStyleKit::drawVTIDestinationLeft() {
    drawOnePath(outlineVTIDestinationLeft);
}
void ZelvanoStyleKit::drawSlightRight() {
    drawOnePath(outlineSlightRight);
}
void ZelvanoStyleKit::drawTurnRight() {
    drawOnePath(outlineTurnLeft, turnRightPen());
}
void ZelvanoStyleKit::drawMerge() {
    drawTwoPaths(outlineMergeLane, outlineMergeArrow);
}
void ZelvanoStyleKit::drawExitLeft() {
    drawTwoPaths(outlineExitLeftRoad, outlineExitLeftArrow);
}
void ZelvanoStyleKit::drawRightAtTheFork() {
    drawTwoPaths(outlineRightAtTheForkBranch, outlineRightAtTheForkArrow);
}
void ZelvanoStyleKit::drawVTIDestinationRight() {
    drawOnePath(outlineVTIDestinationLeft, vTIDestinationRightPen());
}
void ZelvanoStyleKit::drawSlightLeft() {
    drawOnePath(outlineSlightRight, slightLeftPen());
}
void ZelvanoStyleKit::drawLeftAtTheFork() {
    drawTwoPaths(outlineRightAtTheForkBranch, outlineRightAtTheForkArrow, leftAtTheForkPen());
}
void ZelvanoStyleKit::drawForward() {
    drawOnePath(outlineForward);
}

std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfGlyph(TurnGlyph glyph, void (*drawGlyph)()) {
    std::shared_ptr<UIImage>& cached = glyphImages()[static_cast<size_t>(glyph)];
    if (!cached) {
        cached = ZVDrawingConventions::tilingImage({kGlyphSide, kGlyphSide}, drawGlyph);
    }
    return cached;
}

std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfUTurnLeft() {
    return imageOfGlyph(TurnGlyph::uTurnLeft, drawUTurnLeft);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfExitRight() {
    return imageOfGlyph(TurnGlyph::exitRight, drawExitRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfMergeRight() {
    return imageOfGlyph(TurnGlyph::mergeRight, drawMergeRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfUTurnRight() {
    return imageOfGlyph(TurnGlyph::uTurnRight, drawUTurnRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfVTIDestination() {
    return imageOfGlyph(TurnGlyph::vTIDestination, drawVTIDestination);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfHardLeft() {
    return imageOfGlyph(TurnGlyph::hardLeft, drawHardLeft);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfHardRight() {
    return imageOfGlyph(TurnGlyph::hardRight, drawHardRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfTurnLeft() {
    return imageOfGlyph(TurnGlyph::turnLeft, drawTurnLeft);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfVTIDestinationLeft() {
    return imageOfGlyph(TurnGlyph::vTIDestinationLeft, drawVTIDestinationLeft);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfSlightRight() {
    return imageOfGlyph(TurnGlyph::slightRight, drawSlightRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfTurnRight() {
    return imageOfGlyph(TurnGlyph::turnRight, drawTurnRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfMerge() {
    return imageOfGlyph(TurnGlyph::merge, drawMerge);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfExitLeft() {
    return imageOfGlyph(TurnGlyph::exitLeft, drawExitLeft);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfRightAtTheFork() {
    return imageOfGlyph(TurnGlyph::rightAtTheFork, drawRightAtTheFork);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfVTIDestinationRight() {
    return imageOfGlyph(TurnGlyph::vTIDestinationRight, drawVTIDestinationRight);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfSlightLeft() {
    return imageOfGlyph(TurnGlyph::slightLeft, drawSlightLeft);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfLeftAtTheFork() {
    return imageOfGlyph(TurnGlyph::leftAtTheFork, drawLeftAtTheFork);
}
std::shared_ptr<UIImage> ZelvanoStyleKit::imageOfForward() {
    return imageOfGlyph(TurnGlyph::forward, drawForward);
}

std::optional<ZelvanoStyleKit::ImageTargets>& ZelvanoStyleKit::targetsOf(TurnGlyph glyph) {
    static std::array<std::optional<ImageTargets>, kGlyphCount> targets;
    return targets[static_cast<size_t>(glyph)];
}

void ZelvanoStyleKit::setTargets(TurnGlyph glyph, std::optional<ImageTargets> targets,
                                 std::shared_ptr<UIImage> (*imageOfGlyph)()) {
    targetsOf(glyph) = std::move(targets);
    const std::optional<ImageTargets>& stored = targetsOf(glyph);
    if (!stored) {
        return;
    }
    for (const auto& target : *stored) {
        if (target) {
            target->setImage(imageOfGlyph());
        }
    }
}

#define ZV_GLYPH_TARGETS(lowerName, UpperName)                                                 \
    std::optional<ZelvanoStyleKit::ImageTargets> ZelvanoStyleKit::lowerName##Targets() const { \
        return targetsOf(TurnGlyph::lowerName);                                                \
    }                                                                                          \
    void ZelvanoStyleKit::set##UpperName##Targets(std::optional<ImageTargets> targets) {       \
        setTargets(TurnGlyph::lowerName, std::move(targets), imageOf##UpperName);              \
    }

ZV_GLYPH_TARGETS(uTurnLeft, UTurnLeft)
ZV_GLYPH_TARGETS(exitRight, ExitRight)
ZV_GLYPH_TARGETS(mergeRight, MergeRight)
ZV_GLYPH_TARGETS(uTurnRight, UTurnRight)
ZV_GLYPH_TARGETS(vTIDestination, VTIDestination)
ZV_GLYPH_TARGETS(hardLeft, HardLeft)
ZV_GLYPH_TARGETS(hardRight, HardRight)
ZV_GLYPH_TARGETS(turnLeft, TurnLeft)
ZV_GLYPH_TARGETS(vTIDestinationLeft, VTIDestinationLeft)
ZV_GLYPH_TARGETS(slightRight, SlightRight)
ZV_GLYPH_TARGETS(turnRight, TurnRight)
ZV_GLYPH_TARGETS(merge, Merge)
ZV_GLYPH_TARGETS(exitLeft, ExitLeft)
ZV_GLYPH_TARGETS(rightAtTheFork, RightAtTheFork)
ZV_GLYPH_TARGETS(vTIDestinationRight, VTIDestinationRight)
ZV_GLYPH_TARGETS(slightLeft, SlightLeft)
ZV_GLYPH_TARGETS(leftAtTheFork, LeftAtTheFork)
ZV_GLYPH_TARGETS(forward, Forward)

#undef ZV_GLYPH_TARGETS
