#include "platform/quartz/UIGraphics.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIImage.h"

namespace {

// Pixels beyond this on either side are refused rather than allocated.
constexpr double kMaximumPixels = 32768;

struct StackEntry {
    std::shared_ptr<CGContext> context;
    bool isImageContext;
};

std::vector<StackEntry>& contextStack() {
    thread_local std::vector<StackEntry> stack;
    return stack;
}

std::atomic<double>& mainScreenScale() {
    static std::atomic<double> scale{2.0};
    return scale;
}

}  // namespace

std::shared_ptr<CGContext> UIGraphicsGetCurrentContext() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

void UIGraphicsPushContext(std::shared_ptr<CGContext> context) {
    if (context) {
        contextStack().push_back({std::move(context), false});
    }
}

void UIGraphicsPopContext() {
    auto& stack = contextStack();
    if (!stack.empty()) {
        stack.pop_back();
    }
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    CGFloat pixelsPerPoint =
        scale > 0 && std::isfinite(scale) ? scale : UIGraphicsMainScreenScale();
    double width = std::ceil(size.width * pixelsPerPoint - 1e-9);
    double height = std::ceil(size.height * pixelsPerPoint - 1e-9);
    if (!(width >= 1 && height >= 1 && width <= kMaximumPixels && height <= kMaximumPixels)) {
        return;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                   static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    auto context = std::make_shared<CGContext>(surface, pixelsPerPoint);
    cairo_surface_destroy(surface);
    contextStack().push_back({std::move(context), true});
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto& stack = contextStack();
    if (stack.empty() || !stack.back().isImageContext) {
        return nullptr;
    }
    const auto& context = stack.back().context;
    return UIImage::imageWithCopyOfSurface(context->surface(), context->scale());
}

void UIGraphicsEndImageContext() {
    auto& stack = contextStack();
    if (!stack.empty() && stack.back().isImageContext) {
        stack.pop_back();
    }
}

CGFloat UIGraphicsMainScreenScale() {
    return mainScreenScale().load();
}

void UIGraphicsSetMainScreenScale(CGFloat scale) {
    if (scale > 0 && std::isfinite(scale)) {
        mainScreenScale().store(scale);
    }
}
