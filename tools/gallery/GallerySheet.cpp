#include "tools/gallery/GallerySheet.h"

#include <algorithm>

#include "drawing/ZVDrawingConventions.h"
#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/NSParagraphStyle.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"

namespace {

constexpr CGFloat kMargin = 24;
constexpr CGFloat kGap = 20;
constexpr CGFloat kTitleHeight = 26;
constexpr CGFloat kLabelHeight = 18;
constexpr CGFloat kNarrowestCell = 110;

NSStringAttributes labelAttributes(CGFloat size, CGFloat grey) {
    return ZVDrawingConventions::textAttributes(
        "Lato-Regular", size, UIColor::colorWithRed(grey, grey, grey, 1), NSTextAlignment::left);
}

using Kit = ZelvanoStyleKit;

}  // namespace

GallerySheet::GallerySheet() {
    rows_.push_back({"Turn glyphs",
                     {{"UTurnLeft", {80, 80}, Kit::drawUTurnLeft},
                      {"ExitRight", {80, 80}, Kit::drawExitRight},
                      {"MergeRight", {80, 80}, Kit::drawMergeRight},
                      {"UTurnRight", {80, 80}, Kit::drawUTurnRight},
                      {"VTIDestination", {80, 80}, Kit::drawVTIDestination},
                      {"HardLeft", {80, 80}, Kit::drawHardLeft},
                      {"HardRight", {80, 80}, Kit::drawHardRight},
                      {"TurnLeft", {80, 80}, Kit::drawTurnLeft},
                      {"VTIDestinationLeft", {80, 80}, Kit::drawVTIDestinationLeft}}});
    rows_.push_back({"",
                     {{"SlightRight", {80, 80}, Kit::drawSlightRight},
                      {"TurnRight", {80, 80}, Kit::drawTurnRight},
                      {"Merge", {80, 80}, Kit::drawMerge},
                      {"ExitLeft", {80, 80}, Kit::drawExitLeft},
                      {"RightAtTheFork", {80, 80}, Kit::drawRightAtTheFork},
                      {"VTIDestinationRight", {80, 80}, Kit::drawVTIDestinationRight},
                      {"SlightLeft", {80, 80}, Kit::drawSlightLeft},
                      {"LeftAtTheFork", {80, 80}, Kit::drawLeftAtTheFork},
                      {"Forward", {80, 80}, Kit::drawForward}}});
    rows_.push_back({"Highway shields",
                     {{"CA 110", {48, 48}, [] { Kit::drawCAHighway(); }},
                      {"US 110", {48, 48}, [] { Kit::drawUSHighway(); }},
                      {"Interstate 110", {48, 48}, [] { Kit::drawInterstate(); }},
                      {"Interstate 5, nudge -2", {48, 48}, [] { Kit::drawInterstate("5", -2); }},
                      {"Close button", {32, 32}, [] { Kit::drawCloseButton(); }}}});
    rows_.push_back({"Turn banner and progress bar",
                     {{"Turn banner",
                       {320, 80},
                       [] {
                           Kit::drawVisualTurnIndicator({0, 0, 320, 80}, Kit::zVYellow(),
                                                        Kit::imageOfTurnRight());
                       }},
                      {"Turn banner with sign",
                       {320, 80},
                       [] {
                           Kit::drawVisualTurnIndicatorWithSign({0, 0, 320, 80}, Kit::zVGreen(),
                                                                Kit::imageOfInterstate("405"),
                                                                Kit::imageOfExitRight(), 250);
                       }},
                      {"Progress bar", {320, 80}, [] { Kit::drawRouteProgress(); }}}});
    rows_.push_back({"Navigation buttons",
                     {{"Stop navigation", {330, 76}, [] { Kit::drawStopNavigationButton(); }},
                      {"Stop navigation, highlighted",
                       {330, 76},
                       [] {
                           Kit::drawStopNavigationButton({26, 23, 300, 50}, true);
                       }},
                      {"Resume navigation", {330, 175}, [] { Kit::drawResumeNavigationButton(); }},
                      {"Resume, highlighted", {330, 175}, [] {
                           Kit::drawResumeNavigationButton({26, 21, 300, 150}, true);
                       }}}});
    rows_.push_back({"Big buttons",
                     {{"Red", {340, 76}, [] { Kit::drawBigRedButton(); }},
                      {"White", {340, 76}, [] { Kit::drawBigWhiteButton(); }},
                      {"Green", {340, 76}, [] { Kit::drawBigGreenButton(); }},
                      {"Gray", {340, 76}, [] { Kit::drawBigGrayButton(); }}}});
    rows_.push_back({"",
                     {{"Red, highlighted",
                       {340, 76},
                       [] {
                           Kit::drawBigRedButton({26, 35, 310, 38}, 16, true);
                       }},
                      {"White, highlighted",
                       {340, 76},
                       [] {
                           Kit::drawBigWhiteButton({26, 35, 310, 38}, 16, true);
                       }},
                      {"Green, highlighted",
                       {340, 76},
                       [] {
                           Kit::drawBigGreenButton({26, 35, 310, 38}, 16, true);
                       }},
                      {"Gray, highlighted", {340, 76}, [] {
                           Kit::drawBigGrayButton({26, 35, 310, 38}, 16, true);
                       }}}});
}

CGFloat GallerySheet::rowHeight(const Row& row) const {
    CGFloat tallest = 0;
    for (const Exhibit& exhibit : row.exhibits) {
        tallest = std::max(tallest, exhibit.size.height);
    }
    return (row.title.empty() ? 0 : kTitleHeight) + tallest + kLabelHeight + kGap;
}

CGFloat GallerySheet::cellWidth(const Exhibit& exhibit) {
    return std::max(exhibit.size.width, kNarrowestCell) + kGap;
}

CGSize GallerySheet::sheetSize() const {
    CGFloat width = 0;
    CGFloat height = 2 * kMargin;
    for (const Row& row : rows_) {
        CGFloat rowWidth = 0;
        for (const Exhibit& exhibit : row.exhibits) {
            rowWidth += cellWidth(exhibit);
        }
        width = std::max(width, rowWidth);
        height += rowHeight(row);
    }
    return {width + 2 * kMargin - kGap, height};
}

void GallerySheet::drawRow(const Row& row, CGFloat top) const {
    auto context = UIGraphicsGetCurrentContext();
    if (!row.title.empty()) {
        drawAtPoint(row.title, {kMargin, top}, labelAttributes(16, 0.95));
        top += kTitleHeight;
    }
    CGFloat left = kMargin;
    for (const Exhibit& exhibit : row.exhibits) {
        context->setFillColor({0.24, 0.26, 0.3, 1});
        context->fillRect({left, top, exhibit.size.width, exhibit.size.height});
        context->saveGState();
        context->translateBy(left, top);
        exhibit.draw();
        context->restoreGState();
        drawAtPoint(exhibit.label, {left, top + exhibit.size.height + 3},
                    labelAttributes(11, 0.75));
        left += cellWidth(exhibit);
    }
}

std::shared_ptr<UIImage> GallerySheet::render(CGFloat scale) const {
    UIGraphicsBeginImageContextWithOptions(sheetSize(), true, scale);
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return nullptr;
    }
    context->setFillColor({0.12, 0.13, 0.16, 1});
    context->fillRect({{0, 0}, sheetSize()});
    CGFloat top = kMargin;
    for (const Row& row : rows_) {
        drawRow(row, top);
        top += rowHeight(row);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}
