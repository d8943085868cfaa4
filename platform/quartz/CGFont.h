#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;

// A font made from a font file's bytes (FreeType reads them, HarfBuzz shapes with them, Cairo
// paints them). The bytes stay alive as long as any of the three holds the font.
class CGFont {
public:
    // One glyph of shaped text; advance and offsets are in ems (multiply by the point size).
    struct ShapedGlyph {
        std::uint32_t glyph;
        // The index of the first code point of the glyph's cluster.
        std::uint32_t cluster;
        double advance;
        double xOffset;
        double yOffset;
    };

    // Null unless the bytes hold a scalable TrueType or OpenType font.
    static std::shared_ptr<CGFont> createWithData(std::string bytes);
    ~CGFont();
    CGFont(const CGFont&) = delete;
    CGFont& operator=(const CGFont&) = delete;

    // Empty when the font names none.
    const std::string& postScriptName() const { return postScriptName_; }
    // Vertical metrics in ems; the descender is negative.
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }
    double lineHeight() const { return lineHeight_; }

    cairo_font_face_t* cairoFontFace() const { return cairoFace_; }
    // Left to right, with the font's default features.
    std::vector<ShapedGlyph> shape(const std::u32string& text) const;

private:
    CGFont() = default;

    std::string postScriptName_;
    double ascender_ = 0;
    double descender_ = 0;
    double lineHeight_ = 0;
    double unitsPerEm_ = 1;
    cairo_font_face_t* cairoFace_ = nullptr;
    hb_font_t* shaper_ = nullptr;
};
