#include "platform/quartz/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/quartz/CGFont.h"
#include "platform/quartz/TextFontMap.h"
#include "platform/quartz/TextLayoutCache.h"
#include "platform/quartz/UIFont.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Lets a line that fits exactly survive rounding to Pango's units.
constexpr CGFloat kFitTolerance = 1e-6;

std::string encodeUTF8(const std::u32string& text) {
    std::string utf8;
    for (char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

CGFloat points(int pangoUnits) {
    return static_cast<CGFloat>(pangoUnits) / PANGO_SCALE;
}

// The byte offset in the text where the line's closing white space begins.
int trimmedEnd(const char* text, const PangoLayoutLine* line) {
    const char* start = text + line->start_index;
    const char* end = start + line->length;
    while (end > start) {
        const char* previous = g_utf8_find_prev_char(start, end);
        if (!previous || !g_unichar_isspace(g_utf8_get_char(previous))) {
            break;
        }
        end = previous;
    }
    return static_cast<int>(end - text);
}

// The width in Pango's units; negative when unlimited.
int pangoWidth(CGFloat width) {
    if (std::isnan(width) || width == std::numeric_limits<CGFloat>::infinity() ||
        width * PANGO_SCALE >= std::numeric_limits<int>::max()) {
        return -1;
    }
    CGFloat units = std::floor((width + kFitTolerance) * PANGO_SCALE);
    return static_cast<int>(std::max<CGFloat>(0, units));
}

void setWidth(PangoLayout* layout, int width) {
    pango_layout_set_width(layout, width < 0 ? -1 : width);
    if (width >= 0) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
}

std::size_t fontIndex(TextLayout::LaidOut& laidOut, cairo_scaled_font_t* font) {
    auto& fonts = laidOut.fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].get() == font) {
            return i;
        }
    }
    fonts.emplace_back(cairo_scaled_font_reference(font), cairo_scaled_font_destroy);
    return fonts.size() - 1;
}

// Glyphs from the line's left end; its width leaves out the glyphs of the closing white space,
// which begins at the byte offset `end`.
TextLayout::Line placeLine(TextLayout::LaidOut& laidOut, const PangoLayoutLine& line, int end) {
    TextLayout::Line placed;
    CGFloat left = std::numeric_limits<CGFloat>::infinity();
    CGFloat right = -left;
    int pen = 0;
    for (GSList* runs = line.runs; runs; runs = runs->next) {
        auto run = static_cast<const PangoGlyphItem*>(runs->data);
        cairo_scaled_font_t* scaled =
            pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
        // A font Cairo cannot use keeps its advances but draws nothing.
        bool drawable = scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
        std::size_t index = drawable ? fontIndex(laidOut, scaled) : 0;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = run->glyphs->glyphs[i];
            int advance = info.geometry.width;
            if (run->item->offset + run->glyphs->log_clusters[i] < end) {
                left = std::min(left, points(pen));
                right = std::max(right, points(pen + advance));
            }
            if (drawable && !(info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) &&
                info.glyph != PANGO_GLYPH_EMPTY) {
                placed.glyphs.push_back({info.glyph, points(pen + info.geometry.x_offset),
                                         points(info.geometry.y_offset), index});
            }
            pen += advance;
        }
    }
    if (left <= right) {
        placed.width = right - left;
        for (TextLayout::Glyph& glyph : placed.glyphs) {
            glyph.x -= left;
        }
    }
    return placed;
}

// Lays the valid text out with Pango; null when the map cannot describe the font.
std::shared_ptr<const TextLayout::LaidOut> shape(TextFontMap& map, const std::string& text,
                                                 const UIFont& font, int width) {
    PangoFontDescription* description = map.describe(*font.graphicsFont(), font.pointSize());
    if (!description) {
        return nullptr;
    }
    PangoLayout* layout = pango_layout_new(map.context());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    setWidth(layout, width);
    // A word broken between characters gets no hyphen.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    auto laidOut = std::make_shared<TextLayout::LaidOut>();
    for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next) {
        auto line = static_cast<const PangoLayoutLine*>(item->data);
        int end = trimmedEnd(text.data(), line);
        // White space that wrapped onto a line of its own hangs at the end of the line before.
        if (end == line->start_index && line->length > 0 && !line->is_paragraph_start &&
            !laidOut->lines.empty()) {
            continue;
        }
        laidOut->lines.push_back(placeLine(*laidOut, *line, end));
    }
    g_object_unref(layout);
    return laidOut;
}

const std::shared_ptr<const TextLayout::LaidOut>& nothingLaidOut() {
    static const auto nothing = std::make_shared<const TextLayout::LaidOut>();
    return nothing;
}

}  // namespace

std::u32string TextLayout::decodeUTF8(const std::string& utf8) {
    std::u32string result;
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > utf8.size()) {
            result.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length && valid; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            result.push_back(kReplacement);
            ++i;
            continue;
        }
        result.push_back(code);
        i += length;
    }
    return result;
}

TextLayout::TextLayout(const std::string& utf8, std::shared_ptr<UIFont> font, CGFloat width)
    : font_(std::move(font)), laidOut_(nothingLaidOut()) {
    if (!font_ || utf8.empty()) {
        return;
    }
    layOut(utf8, width);
}

void TextLayout::layOut(const std::string& utf8, CGFloat width) {
    TextFontMap& map = TextFontMap::shared();
    TextLayoutCache::Key key{font_->graphicsFont()->identifier(), font_->pointSize(),
                             pangoWidth(width), utf8};
    auto lock = map.lock();
    if (auto known = map.layouts().find(key)) {
        laidOut_ = std::move(known);
        return;
    }
    auto laidOut = shape(map, encodeUTF8(decodeUTF8(utf8)), *font_, key.width);
    if (!laidOut) {
        return;
    }
    map.layouts().insert(std::move(key), laidOut);
    laidOut_ = std::move(laidOut);
}

CGFloat TextLayout::width() const {
    CGFloat widest = 0;
    for (const Line& line : lines()) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

CGFloat TextLayout::height() const {
    return font_ ? font_->lineHeight() * static_cast<CGFloat>(lines().size()) : 0;
}

CGFloat TextLayout::firstBaseline() const {
    return font_ ? font_->leading() + font_->ascender() : 0;
}

void TextLayout::showLine(cairo_t* cairo, const Line& line, CGPoint baselineStart) const {
    std::vector<cairo_glyph_t> glyphs;
    const auto& fonts = laidOut_->fonts;
    for (std::size_t font = 0; font < fonts.size(); ++font) {
        glyphs.clear();
        for (const Glyph& glyph : line.glyphs) {
            if (glyph.font == font) {
                glyphs.push_back(
                    {glyph.glyph, baselineStart.x + glyph.x, baselineStart.y + glyph.y});
            }
        }
        if (glyphs.empty()) {
            continue;
        }
        cairo_scaled_font_t* scaled = fonts[font].get();
        cairo_matrix_t matrix;
        cairo_scaled_font_get_font_matrix(scaled, &matrix);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_get_font_options(scaled, options);
        cairo_set_font_face(cairo, cairo_scaled_font_get_font_face(scaled));
        cairo_set_font_matrix(cairo, &matrix);
        cairo_set_font_options(cairo, options);
        cairo_font_options_destroy(options);
        cairo_show_glyphs(cairo, glyphs.data(), static_cast<int>(glyphs.size()));
    }
}
