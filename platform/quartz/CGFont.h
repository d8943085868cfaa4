#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

// A font made from a font file's bytes (FreeType reads them, Cairo paints them); the bytes stay
// alive as long as either holds the font. Text is laid out with it through TextFontMap.
class CGFont {
public:
    // Null unless the bytes hold a scalable TrueType or OpenType font.
    static std::shared_ptr<CGFont> createWithData(std::string bytes);
    ~CGFont();
    CGFont(const CGFont&) = delete;
    CGFont& operator=(const CGFont&) = delete;

    // Empty when the font names none.
    const std::string& postScriptName() const { return postScriptName_; }
    // Unique to this font among all fonts made in the process.
    std::uint64_t identifier() const { return identifier_; }
    // The file's bytes.
    const std::string& data() const { return *bytes_; }
    // Vertical metrics in ems from the horizontal header, which phone text systems use (the
    // OS/2 typographic values that FreeType may prefer leave accented capitals outside the
    // line); the descender is negative.
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }
    double lineGap() const { return lineGap_; }
    double lineHeight() const { return ascender_ - descender_ + lineGap_; }

    cairo_font_face_t* cairoFontFace() const { return cairoFace_; }

private:
    CGFont() = default;

    std::string postScriptName_;
    std::uint64_t identifier_ = 0;
    std::shared_ptr<const std::string> bytes_;
    double ascender_ = 0;
    double descender_ = 0;
    double lineGap_ = 0;
    cairo_font_face_t* cairoFace_ = nullptr;
};
