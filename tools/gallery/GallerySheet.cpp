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
    rows_.push_back({"Names in other scripts",
                     {{"Japanese street",
                       {320, 80},
                       [] {
                           Kit::drawVisualTurnIndicatorWithSign(
                               {0, 0, 320, 80}, Kit::zVGreen(), Kit::imageOfCAHighway("\u4e00"),
                               Kit::imageOfTurnLeft(), 120, "\u6771\u4eac\u99c5\u524d",
                               "0.3 miles");
                       }},
                      {"Arabic street, right to left",
                       {320, 80},
                       [] {
                           Kit::drawVisualTurnIndicator({0, 0, 320, 80}, Kit::zVYellow(),
                                                        Kit::imageOfSlightRight(), 200,
                                                        "\u0634\u0627\u0631\u0639 "
                                                        "\u0627\u0644\u0645\u0644\u0643 "
                                                        "\u0641\u0647\u062f",
                                                        "1.2 miles");
                       }},
                      {"Hebrew address", {320, 80}, [] {
                           Kit::drawRouteProgress(
                               {0, 0, 320, 80}, 90, "22 min", "Arrive 9:12pm  \u00b7  8.2 miles",
                               "\u05e8\u05d7\u05d5\u05d1 \u05d4\u05e8\u05e6\u05dc 12, "
                               "\u05ea\u05dc \u05d0\u05d1\u05d9\u05d1");
                       }}}});
    rows_.push_back({"",
                     {{"Mixed name",
                       {320, 80},
                       [] {
                           Kit::drawVisualTurnIndicatorWithSign(
                               {0, 0, 320, 80}, Kit::zVRed(), Kit::imageOfUSHighway("\u0666\u0666"),
                               Kit::imageOfExitRight(), 300, "Route 66 \u0634\u0627\u0631\u0639",
                               "500 feet");
                       }},
                      {"Devanagari street",
                       {320, 80},
                       [] {
                           Kit::drawVisualTurnIndicator(
                               {0, 0, 320, 80}, Kit::zVGreen(), Kit::imageOfForward(), 60,
                               "\u092e\u0939\u093e\u0924\u094d\u092e\u093e "
                               "\u0917\u093e\u0902\u0927\u0940 \u092e\u093e\u0930\u094d\u0917",
                               "2.0 miles");
                       }},
                      {"Thai address", {320, 80}, [] {
                           Kit::drawRouteProgress(
                               {0, 0, 320, 80}, 250, "5 min", "Arrive 9:12pm  \u00b7  1.1 miles",
                               "\u0e16\u0e19\u0e19\u0e2a\u0e38\u0e02\u0e38\u0e21"
                               "\u0e27\u0e34\u0e17, \u0e01\u0e23\u0e38\u0e07\u0e40"
                               "\u0e17\u0e1e");
                       }}}});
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
