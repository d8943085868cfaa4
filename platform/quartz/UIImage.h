#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/UIEdgeInsets.h"

enum class UIImageResizingMode { tile, stretch };

// A bitmap with a scale: its size in points is its pixel size divided by the scale. A
// resizable image keeps its caps unscaled and fills the rest of a larger rect by its mode.
class UIImage {
public:
    struct Pixel {
        std::uint8_t red, green, blue, alpha;

        bool operator==(const Pixel&) const = default;
    };

    // Shares the image surface (ARGB32 or RGB24), which must no longer change.
    UIImage(cairo_surface_t* surface, CGFloat scale);

    // A copy of the surface's pixels as they are now; null for a surface that is not a bitmap.
    static std::shared_ptr<UIImage> imageWithCopyOfSurface(cairo_surface_t* surface, CGFloat scale);
    // A PNG file at scale 1; null when it cannot be read.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);

    CGSize size() const;
    CGFloat scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* cairoSurface() const { return surface_.get(); }

    bool isResizable() const { return resizable_; }
    UIEdgeInsets capInsets() const { return capInsets_; }
    UIImageResizingMode resizingMode() const { return resizingMode_; }
    // The same pixels, resizable with the caps and mode.
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets capInsets,
                                                         UIImageResizingMode mode) const;

    // Paint into the current graphics context, under its transform, clip and shadow.
    void drawAtPoint(CGPoint point) const;
    // At its own size it is copied as it is; otherwise a plain image is scaled to the rect and a
    // resizable one is laid out by its caps and mode.
    void drawInRect(CGRect rect) const;

    // Unpremultiplied; nothing outside the bitmap.
    std::optional<Pixel> pixelAt(int x, int y) const;
    std::optional<std::string> pngData() const;
    bool writePNGToFile(const std::string& path) const;

private:
    std::shared_ptr<cairo_surface_t> surface_;
    CGFloat scale_;
    bool resizable_ = false;
    UIEdgeInsets capInsets_;
    UIImageResizingMode resizingMode_ = UIImageResizingMode::tile;
};
