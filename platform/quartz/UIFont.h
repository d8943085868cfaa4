#pragma once

#include <memory>
#include <string>

#include "platform/quartz/CGGeometry.h"

class CGFont;

// A font at a point size. Fonts come by name from the registered fonts; the one platform font
// there is, "HelveticaNeue-Bold", is Nimbus Sans Bold from the system's URW fonts.
class UIFont {
public:
    UIFont(std::string fontName, CGFloat pointSize, std::shared_ptr<CGFont> graphicsFont);

    // Null for a name that is neither registered nor the platform font, and for a size that is
    // not a positive number.
    static std::shared_ptr<UIFont> fontWithName(const std::string& fontName, CGFloat pointSize);

    const std::string& fontName() const { return fontName_; }
    CGFloat pointSize() const { return pointSize_; }
    // From the font's horizontal header.
    CGFloat ascender() const;
    // Negative: below the baseline.
    CGFloat descender() const;
    // The line gap, which text places above a line's ascender: fonts made for phones carry
    // none, and in the stand-in bold, whose ascender is only its capital height, it is the
    // room its accents and an even centring of its digits need.
    CGFloat leading() const;
    // Ascender, descender and leading.
    CGFloat lineHeight() const;
    const std::shared_ptr<CGFont>& graphicsFont() const { return graphicsFont_; }

private:
    std::string fontName_;
    CGFloat pointSize_;
    std::shared_ptr<CGFont> graphicsFont_;
};
