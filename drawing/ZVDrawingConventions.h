#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/NSParagraphStyle.h"
#include "platform/quartz/NSStringDrawing.h"

class CGContext;
class UIBezierPath;
class UIColor;
class UIImage;

// The drawing rules every artwork routine of the kit shares.
class ZVDrawingConventions {
public:
    // Exactly three attributes: the font by name, the colour and a new paragraph style that
    // sets only the alignment.
    static NSStringAttributes textAttributes(const std::string& fontName, CGFloat fontSize,
                                             const std::shared_ptr<UIColor>& color,
                                             NSTextAlignment alignment);
    // Measured for the box's width, centred vertically on the box and cut at its edges.
    static void drawCentredTextBox(CGContext& context, const std::string& text, CGRect box,
                                   const NSStringAttributes& attributes);
    // Sets the fill colour, which stays set, and fills.
    static void fill(const UIBezierPath& path, const std::shared_ptr<UIColor>& color);
    // A two-colour gradient, stop 0 at start and stop 1 at end, clipped to the path, with no
    // extension beyond either end.
    static void gradientFill(CGContext& context, const UIBezierPath& path,
                             const std::shared_ptr<UIColor>& startColor,
                             const std::shared_ptr<UIColor>& endColor, CGPoint start, CGPoint end);
    // At its own size, its top left at the box's origin rounded to whole points, cut at the box.
    static void drawPicture(CGContext& context, const std::shared_ptr<UIImage>& image, CGRect box);
    // What the drawing leaves in a new transparent image context of that size at the screen's
    // scale, as an image that tiles when resized; nothing when no image could be made.
    static std::shared_ptr<UIImage> tilingImage(CGSize size, const std::function<void()>& draw);
};
