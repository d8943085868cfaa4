#pragma once

#include <memory>

#include "platform/quartz/CGGeometry.h"

class CGContext;
class UIImage;

// Each thread has its own stack of current graphics contexts; the top one is current.
std::shared_ptr<CGContext> UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(std::shared_ptr<CGContext> context);
// Pops the top context; nothing happens on an empty stack.
void UIGraphicsPopContext();

// Pushes a new transparent (or, when opaque, black) bitmap context of the size in points, at
// the scale given or, for 0 or less, the main screen's. A size without area pushes nothing.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// A copy of what the current image context holds; null when the current context is not one.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Pops the current context when it is an image context.
void UIGraphicsEndImageContext();

// The pixels per point of the main screen, a setting (2 unless set).
CGFloat UIGraphicsMainScreenScale();
// Values of 0 or less, or not finite, are ignored.
void UIGraphicsSetMainScreenScale(CGFloat scale);
