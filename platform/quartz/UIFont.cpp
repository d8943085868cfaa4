#include "platform/quartz/UIFont.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/quartz/CGFont.h"
#include "platform/quartz/CTFontManager.h"

namespace {

const std::string kPlatformBoldFontName = "HelveticaNeue-Bold";
const char* const kPlatformBoldFontFiles[] = {
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf",
    "/usr/share/fonts/truetype/urw-base35/NimbusSans-Bold.ttf",
};

std::shared_ptr<CGFont> loadFontFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return file.bad() ? nullptr : CGFont::createWithData(std::move(bytes));
}

const std::shared_ptr<CGFont>& platformBoldFont() {
    static const std::shared_ptr<CGFont> font = [] {
        for (const char* path : kPlatformBoldFontFiles) {
            if (auto loaded = loadFontFile(path)) {
                return loaded;
            }
        }
        return std::shared_ptr<CGFont>();
    }();
    return font;
}

}  // namespace

UIFont::UIFont(std::string fontName, CGFloat pointSize, std::shared_ptr<CGFont> graphicsFont)
    : fontName_(std::move(fontName)),
      pointSize_(pointSize),
      graphicsFont_(std::move(graphicsFont)) {}

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& fontName, CGFloat pointSize) {
    if (!(pointSize > 0) || !std::isfinite(pointSize)) {
        return nullptr;
    }
    auto font = CTFontManager::registeredFont(fontName);
    if (!font && fontName == kPlatformBoldFontName) {
        font = platformBoldFont();
    }
    return font ? std::make_shared<UIFont>(fontName, pointSize, font) : nullptr;
}

CGFloat UIFont::ascender() const {
    return graphicsFont_->ascender() * pointSize_;
}

CGFloat UIFont::descender() const {
    return graphicsFont_->descender() * pointSize_;
}

CGFloat UIFont::leading() const {
    return graphicsFont_->lineGap() * pointSize_;
}

CGFloat UIFont::lineHeight() const {
    return graphicsFont_->lineHeight() * pointSize_;
}
