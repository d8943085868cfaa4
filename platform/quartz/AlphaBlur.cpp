#include "platform/quartz/AlphaBlur.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPasses = 3;

// Box widths whose three passes add up to a Gaussian of the deviation.
std::vector<int> boxWidths(double sigma) {
    double ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    int upper = lower + 2;
    double lowerCount =
        (12 * sigma * sigma - kPasses * lower * lower - 4 * kPasses * lower - 3 * kPasses) /
        (-4.0 * lower - 4);
    int count = static_cast<int>(std::lround(lowerCount));
    std::vector<int> widths;
    for (int i = 0; i < kPasses; ++i) {
        widths.push_back(i < count ? lower : upper);
    }
    return widths;
}

// One box pass over `count` values `stride` apart; outside the run counts as transparent.
void boxPass(std::vector<float>& values, size_t first, int count, size_t stride, int radius,
             std::vector<float>& scratch) {
    scratch.assign(count, 0);
    float sum = 0;
    float scale = 1.0f / (2 * radius + 1);
    for (int i = 0; i <= radius && i < count; ++i) {
        sum += values[first + i * stride];
    }
    for (int i = 0; i < count; ++i) {
        scratch[i] = sum * scale;
        int entering = i + radius + 1;
        int leaving = i - radius;
        if (entering < count) {
            sum += values[first + entering * stride];
        }
        if (leaving >= 0) {
            sum -= values[first + leaving * stride];
        }
    }
    for (int i = 0; i < count; ++i) {
        values[first + i * stride] = scratch[i];
    }
}

}  // namespace

cairo_surface_t* AlphaBlur::blurredAlpha(cairo_surface_t* source, double sigma) {
    cairo_surface_flush(source);
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    int sourceStride = cairo_image_surface_get_stride(source);
    const unsigned char* sourceData = cairo_image_surface_get_data(source);
    bool hasAlpha = cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32;
    if (!sourceData || width <= 0 || height <= 0) {
        return nullptr;
    }

    std::vector<float> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(sourceData + y * sourceStride);
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<size_t>(y) * width + x] = hasAlpha ? (row[x] >> 24) : 255;
        }
    }
    if (sigma >= 0.5) {
        std::vector<float> scratch;
        for (int boxWidth : boxWidths(sigma)) {
            int radius = (boxWidth - 1) / 2;
            for (int y = 0; y < height; ++y) {
                boxPass(alpha, static_cast<size_t>(y) * width, width, 1, radius, scratch);
            }
            for (int x = 0; x < width; ++x) {
                boxPass(alpha, x, height, width, radius, scratch);
            }
        }
    }

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_flush(mask);
    int maskStride = cairo_image_surface_get_stride(mask);
    unsigned char* maskData = cairo_image_surface_get_data(mask);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float value = alpha[static_cast<size_t>(y) * width + x];
            maskData[y * maskStride + x] =
                static_cast<unsigned char>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
        }
    }
    cairo_surface_mark_dirty(mask);
    return mask;
}
