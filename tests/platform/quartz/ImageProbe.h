#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGFont.h"
#include "platform/quartz/CTFontManager.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"

// Renders into offscreen images and reads them back in points.
class ImageProbe {
public:
    // Draws with the image context current and returns what it holds.
    static std::shared_ptr<UIImage> render(CGSize size, CGFloat scale,
                                           const std::function<void(CGContext&)>& draw) {
        UIGraphicsBeginImageContextWithOptions(size, false, scale);
        auto context = UIGraphicsGetCurrentContext();
        if (context) {
            draw(*context);
        }
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    // The pixel under a point given in points.
    static UIImage::Pixel at(const UIImage& image, CGFloat x, CGFloat y) {
        auto pixel = image.pixelAt(static_cast<int>(std::floor(x * image.scale())),
                                   static_cast<int>(std::floor(y * image.scale())));
        return pixel.value_or(UIImage::Pixel{0, 0, 0, 0});
    }

    static int alphaAt(const UIImage& image, CGFloat x, CGFloat y) { return at(image, x, y).alpha; }

    // The box, in points, of the pixels whose alpha passes the threshold; nothing when none does.
    static std::optional<CGRect> inkBounds(const UIImage& image, int alphaThreshold = 128) {
        int minX = image.pixelWidth(), minY = image.pixelHeight(), maxX = -1, maxY = -1;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                if (image.pixelAt(x, y)->alpha >= alphaThreshold) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        if (maxX < 0) {
            return std::nullopt;
        }
        CGFloat s = image.scale();
        return CGRect{minX / s, minY / s, (maxX + 1 - minX) / s, (maxY + 1 - minY) / s};
    }

    static int countInk(const UIImage& image, CGRect pointsRect, int alphaThreshold = 128) {
        int count = 0;
        CGFloat s = image.scale();
        for (int y = static_cast<int>(std::floor(pointsRect.minY() * s));
             y < static_cast<int>(std::ceil(pointsRect.maxY() * s)); ++y) {
            for (int x = static_cast<int>(std::floor(pointsRect.minX() * s));
                 x < static_cast<int>(std::ceil(pointsRect.maxX() * s)); ++x) {
                auto pixel = image.pixelAt(x, y);
                count += pixel && pixel->alpha >= alphaThreshold ? 1 : 0;
            }
        }
        return count;
    }

    // Registers a system font file once for the process (a second call finds it registered).
    static bool ensureFontRegistered(const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            return false;
        }
        std::string bytes;
        char buffer[65536];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, count);
        }
        std::fclose(file);
        auto font = CGFont::createWithData(std::move(bytes));
        if (!font) {
            return false;
        }
        return CTFontManager::registerGraphicsFont(font) ||
               CTFontManager::registeredFont(font->postScriptName()) != nullptr;
    }
};
