#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class UIColor;
class UIImage;
class UIImageTarget;

// The kit's artwork: its colours, turn glyphs, highway shields, turn banner, progress bar and
// buttons, drawn into the current graphics context (without one, a routine draws nothing and
// returns). Everything is class-level except the turn images' target lists, which an instance
// carries but every instance shares.
class ZelvanoStyleKit {
public:
    // How a fixed design rectangle is fitted into a frame.
    enum class ResizingBehavior : std::int64_t {
        aspectFit = 0,
        aspectFill = 1,
        stretch = 2,
        center = 3,
    };
    using ImageTargets = std::vector<std::shared_ptr<UIImageTarget>>;

    // Palette: made once, the same object on every read.
    static std::shared_ptr<UIColor> zVWhite();
    static std::shared_ptr<UIColor> zVRed();
    static std::shared_ptr<UIColor> zVGreen();
    static std::shared_ptr<UIColor> zVBlue();
    static std::shared_ptr<UIColor> zVYellow();
    static std::shared_ptr<UIColor> zVButtonTextColor();

    // Turn banner: an 80-point band across the frame's width with the approach indicator, the
    // turn picture, the street line and the distance line; the variant adds a sign picture.
    // The approach indicator is placed at the context's origin, not the frame's.
    static void drawVisualTurnIndicator(
        CGRect frame = {0, 0, 320, 80},
        const std::shared_ptr<UIColor>& approachColor = defaultApproachColor(),
        const std::shared_ptr<UIImage>& image = nullptr, CGFloat approachIndicatorWidth = 163,
        const std::string& street = "Cedar Avenue", const std::string& distance = "5.2 miles");
    static void drawVisualTurnIndicatorWithSign(
        CGRect frame = {0, 0, 320, 80},
        const std::shared_ptr<UIColor>& approachColor = defaultApproachColor(),
        const std::shared_ptr<UIImage>& sign = nullptr,
        const std::shared_ptr<UIImage>& image = nullptr, CGFloat approachIndicatorWidth = 163,
        const std::string& street = "Cedar Avenue", const std::string& distance = "5.2 miles");

    // Turn glyphs: white pictograms in an 80 x 80 box at the context's origin.
    static void drawUTurnLeft();
    static void drawExitRight();
    static void drawMergeRight();
    static void drawUTurnRight();
    static void drawVTIDestination();
    static void drawHardLeft();
    static void drawHardRight();
    static void drawTurnLeft();
    static void drawVTIDestinationLeft();
    static void drawSlightRight();
    static void drawTurnRight();
    static void drawMerge();
    static void drawExitLeft();
    static void drawRightAtTheFork();
    static void drawVTIDestinationRight();
    static void drawSlightLeft();
    static void drawLeftAtTheFork();
    static void drawForward();

    // Highway shields: 48 x 48 at the context's origin.
    static void drawCAHighway(const std::string& highwayNumber = "110");
    static void drawUSHighway(const std::string& highwayNumber = "110");
    static void drawInterstate(const std::string& highwayNumber = "110", CGFloat nudge = 0);

    // Progress bar: an 80-point band with three text lines, a pause symbol and a track along
    // its bottom whose fill is placed at the context's origin, not the frame's.
    static void drawRouteProgress(
        CGRect frame = {0, 0, 320, 80}, CGFloat approachIndicatorWidth = 163,
        const std::string& firstLine = "14 min",
        const std::string& secondLine = "Arrive 9:12pm  \u00b7  8.2 miles",
        const std::string& thirdLine = "2510 Elm Street, Fresno, CA");

    static void drawStopNavigationButton(CGRect frame = {26, 23, 300, 50},
                                         bool highlighted = false);
    static void drawResumeNavigationButton(CGRect frame = {26, 21, 300, 150},
                                           bool highlighted = false);
    static void drawBigRedButton(CGRect frame = {26, 35, 310, 38}, CGFloat fontSize = 16,
                                 bool highlighted = false,
                                 const std::string& buttonText = "Action");
    static void drawBigWhiteButton(CGRect frame = {26, 35, 310, 38}, CGFloat fontSize = 16,
                                   bool highlighted = false,
                                   const std::string& buttonText = "Action");
    static void drawBigGreenButton(CGRect frame = {26, 35, 310, 38}, CGFloat fontSize = 16,
                                   bool highlighted = false,
                                   const std::string& buttonText = "Action");
    static void drawBigGrayButton(CGRect frame = {26, 35, 310, 38}, CGFloat fontSize = 16,
                                  bool highlighted = false,
                                  const std::string& buttonText = "Action");
    static void drawCloseButton(CGRect frame = {0, 0, 32, 32},
                                ResizingBehavior resizing = ResizingBehavior::aspectFit);
    // The entry for callers that hold the behaviour as its raw value; unknown values fit like
    // aspectFit.
    static void drawCloseButton(CGRect frame, std::int64_t resizingRawValue);

    // Turn images: each glyph rendered once, at the main screen's scale, and kept.
    static std::shared_ptr<UIImage> imageOfUTurnLeft();
    static std::shared_ptr<UIImage> imageOfExitRight();
    static std::shared_ptr<UIImage> imageOfMergeRight();
    static std::shared_ptr<UIImage> imageOfUTurnRight();
    static std::shared_ptr<UIImage> imageOfVTIDestination();
    static std::shared_ptr<UIImage> imageOfHardLeft();
    static std::shared_ptr<UIImage> imageOfHardRight();
    static std::shared_ptr<UIImage> imageOfTurnLeft();
    static std::shared_ptr<UIImage> imageOfVTIDestinationLeft();
    static std::shared_ptr<UIImage> imageOfSlightRight();
    static std::shared_ptr<UIImage> imageOfTurnRight();
    static std::shared_ptr<UIImage> imageOfMerge();
    static std::shared_ptr<UIImage> imageOfExitLeft();
    static std::shared_ptr<UIImage> imageOfRightAtTheFork();
    static std::shared_ptr<UIImage> imageOfVTIDestinationRight();
    static std::shared_ptr<UIImage> imageOfSlightLeft();
    static std::shared_ptr<UIImage> imageOfLeftAtTheFork();
    static std::shared_ptr<UIImage> imageOfForward();

    // Shield images: rendered anew on every call.
    static std::shared_ptr<UIImage> imageOfCAHighway(const std::string& highwayNumber = "110");
    static std::shared_ptr<UIImage> imageOfUSHighway(const std::string& highwayNumber = "110");
    static std::shared_ptr<UIImage> imageOfInterstate(const std::string& highwayNumber = "110",
                                                      CGFloat nudge = 0);

    // Turn images' target lists, shared by every instance: none until set; setting one stores
    // it and hands the glyph's image to each target in order (none stores none, sends nothing).
    std::optional<ImageTargets> uTurnLeftTargets() const;
    void setUTurnLeftTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> exitRightTargets() const;
    void setExitRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> mergeRightTargets() const;
    void setMergeRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> uTurnRightTargets() const;
    void setUTurnRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> vTIDestinationTargets() const;
    void setVTIDestinationTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> hardLeftTargets() const;
    void setHardLeftTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> hardRightTargets() const;
    void setHardRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> turnLeftTargets() const;
    void setTurnLeftTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> vTIDestinationLeftTargets() const;
    void setVTIDestinationLeftTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> slightRightTargets() const;
    void setSlightRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> turnRightTargets() const;
    void setTurnRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> mergeTargets() const;
    void setMergeTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> exitLeftTargets() const;
    void setExitLeftTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> rightAtTheForkTargets() const;
    void setRightAtTheForkTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> vTIDestinationRightTargets() const;
    void setVTIDestinationRightTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> slightLeftTargets() const;
    void setSlightLeftTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> leftAtTheForkTargets() const;
    void setLeftAtTheForkTargets(std::optional<ImageTargets> targets);
    std::optional<ImageTargets> forwardTargets() const;
    void setForwardTargets(std::optional<ImageTargets> targets);

private:
    enum class TurnGlyph {
        uTurnLeft,
        exitRight,
        mergeRight,
        uTurnRight,
        vTIDestination,
        hardLeft,
        hardRight,
        turnLeft,
        vTIDestinationLeft,
        slightRight,
        turnRight,
        merge,
        exitLeft,
        rightAtTheFork,
        vTIDestinationRight,
        slightLeft,
        leftAtTheFork,
        forward,
    };

    static std::shared_ptr<UIColor> defaultApproachColor();
    static std::shared_ptr<UIImage> imageOfGlyph(TurnGlyph glyph, void (*drawGlyph)());
    static std::optional<ImageTargets>& targetsOf(TurnGlyph glyph);
    static void setTargets(TurnGlyph glyph, std::optional<ImageTargets> targets,
                           std::shared_ptr<UIImage> (*imageOfGlyph)());
};

CGRect apply(ZelvanoStyleKit::ResizingBehavior behavior, CGRect rect, CGRect target);
std::int64_t rawValue(ZelvanoStyleKit::ResizingBehavior behavior);
// None outside 0...3.
std::optional<ZelvanoStyleKit::ResizingBehavior> resizingBehaviorFromRawValue(std::int64_t value);
