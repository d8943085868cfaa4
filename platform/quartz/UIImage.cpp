#include "platform/quartz/UIImage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIGraphics.h"

namespace {

std::shared_ptr<cairo_surface_t> share(cairo_surface_t* surface) {
    return {cairo_surface_reference(surface), cairo_surface_destroy};
}

// Paints the source pixels (sx, sy, sw, sh) into the destination rect in points, scaled to it,
// or tiled at the image's own scale.
void paintPart(cairo_t* cairo, cairo_surface_t* surface, CGFloat imageScale, CGRect source,
               CGRect destination, bool tile) {
    if (source.width() <= 0 || source.height() <= 0 || destination.width() <= 0 ||
        destination.height() <= 0) {
        return;
    }
    cairo_surface_t* part = cairo_surface_create_for_rectangle(
        surface, source.origin.x, source.origin.y, source.size.width, source.size.height);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_matrix_t matrix;
    if (tile) {
        cairo_matrix_init_scale(&matrix, imageScale, imageScale);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    } else {
        cairo_matrix_init_scale(&matrix, source.size.width / destination.size.width,
                                source.size.height / destination.size.height);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    }
    cairo_matrix_translate(&matrix, -destination.origin.x, -destination.origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cairo, pattern);
    cairo_rectangle(cairo, destination.origin.x, destination.origin.y, destination.size.width,
                    destination.size.height);
    cairo_fill(cairo);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(part);
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

UIImage::UIImage(cairo_surface_t* surface, CGFloat scale)
    : surface_(share(surface)), scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {}

std::shared_ptr<UIImage> UIImage::imageWithCopyOfSurface(cairo_surface_t* surface, CGFloat scale) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    cairo_surface_flush(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    cairo_surface_t* copy = cairo_image_surface_create(
        format == CAIRO_FORMAT_RGB24 ? format : CAIRO_FORMAT_ARGB32,
        cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    cairo_t* cairo = cairo_create(copy);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(copy);
    auto image = std::make_shared<UIImage>(copy, scale);
    cairo_surface_destroy(copy);
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto image = std::make_shared<UIImage>(surface, 1);
    cairo_surface_destroy(surface);
    return image;
}

int UIImage::pixelWidth() const {
    return cairo_image_surface_get_width(surface_.get());
}

int UIImage::pixelHeight() const {
    return cairo_image_surface_get_height(surface_.get());
}

CGSize UIImage::size() const {
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets capInsets,
                                                              UIImageResizingMode mode) const {
    auto image = std::make_shared<UIImage>(*this);
    image->resizable_ = true;
    image->capInsets_ = capInsets;
    image->resizingMode_ = mode;
    return image;
}

void UIImage::drawAtPoint(CGPoint point) const {
    drawInRect({point, size()});
}

void UIImage::drawInRect(CGRect rect) const {
    auto context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    CGRect destination = rect.standardized();
    CGSize own = size();
    bool ownSize = std::fabs(destination.size.width - own.width) < 1e-9 &&
                   std::fabs(destination.size.height - own.height) < 1e-9;
    cairo_surface_t* surface = surface_.get();
    if (ownSize || !resizable_) {
        CGRect whole{0, 0, static_cast<CGFloat>(pixelWidth()), static_cast<CGFloat>(pixelHeight())};
        context->paint(
            [&](cairo_t* cairo) { paintPart(cairo, surface, scale_, whole, destination, false); });
        return;
    }
    // Caps in points, kept inside the image and the rect.
    CGFloat left = std::clamp(capInsets_.left, 0.0, own.width);
    CGFloat right = std::clamp(capInsets_.right, 0.0, own.width - left);
    CGFloat top = std::clamp(capInsets_.top, 0.0, own.height);
    CGFloat bottom = std::clamp(capInsets_.bottom, 0.0, own.height - top);
    std::array<CGFloat, 4> sourceX{0, left, own.width - right, own.width};
    std::array<CGFloat, 4> sourceY{0, top, own.height - bottom, own.height};
    std::array<CGFloat, 4> destinationX{
        destination.minX(), destination.minX() + left,
        std::max(destination.minX() + left, destination.maxX() - right), destination.maxX()};
    std::array<CGFloat, 4> destinationY{
        destination.minY(), destination.minY() + top,
        std::max(destination.minY() + top, destination.maxY() - bottom), destination.maxY()};
    bool tile = resizingMode_ == UIImageResizingMode::tile;
    CGFloat scale = scale_;
    context->paint([&](cairo_t* cairo) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                CGRect source{sourceX[column] * scale, sourceY[row] * scale,
                              (sourceX[column + 1] - sourceX[column]) * scale,
                              (sourceY[row + 1] - sourceY[row]) * scale};
                CGRect target{destinationX[column], destinationY[row],
                              destinationX[column + 1] - destinationX[column],
                              destinationY[row + 1] - destinationY[row]};
                bool corner = row != 1 && column != 1;
                paintPart(cairo, surface, scale, source, target, tile && !corner);
            }
        }
    });
}

std::optional<UIImage::Pixel> UIImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        return std::nullopt;
    }
    cairo_surface_t* surface = surface_.get();
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[x];
    bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    int alpha = hasAlpha ? static_cast<int>(value >> 24) : 255;
    auto channel = [&](int shift) -> std::uint8_t {
        int premultiplied = static_cast<int>((value >> shift) & 0xff);
        return alpha == 0 ? 0
                          : static_cast<std::uint8_t>((premultiplied * 255 + alpha / 2) / alpha);
    };
    return Pixel{channel(16), channel(8), channel(0), static_cast<std::uint8_t>(alpha)};
}

std::optional<std::string> UIImage::pngData() const {
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface_.get(), appendToString, &bytes) !=
        CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

bool UIImage::writePNGToFile(const std::string& path) const {
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}
