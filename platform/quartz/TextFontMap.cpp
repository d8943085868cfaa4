#include "platform/quartz/TextFontMap.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <iostream>

#include "platform/quartz/CGFont.h"

namespace {

std::string escapedForXML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The bytes in an anonymous file that lives as long as the process, so that fontconfig, Cairo
// and Pango can open them by path; empty when it cannot be made.
std::string anonymousFontFile(const std::string& bytes) {
    int descriptor = memfd_create("zelvano-font", MFD_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            ::close(descriptor);
            return {};
        }
        written += static_cast<size_t>(count);
    }
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// A scan-time rule that renames the font in the file, before it is added.
bool renameOnScan(FcConfig* config, const std::string& path, const std::string& family) {
    std::string rule =
        "<?xml version=\"1.0\"?><fontconfig><match target=\"scan\"><test name=\"file\">"
        "<string>" +
        escapedForXML(path) +
        "</string></test>"
        "<edit name=\"family\" mode=\"assign_replace\"><string>" +
        escapedForXML(family) + "</string></edit></match></fontconfig>";
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.c_str()),
                                          FcFalse);
}

FcPattern* applicationFont(FcConfig* config, const std::string& path) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            path == reinterpret_cast<const char*>(file)) {
            return fonts->fonts[i];
        }
    }
    return nullptr;
}

}  // namespace

TextFontMap& TextFontMap::shared() {
    static TextFontMap* map = new TextFontMap();
    return *map;
}

TextFontMap::TextFontMap()
    : config_(FcInitLoadConfigAndFonts()),
      fontMap_(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)) {
    if (fontMap_ && config_) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
    }
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    pango_context_set_language(context_, pango_language_from_string("en"));
}

PangoFontDescription* TextFontMap::describe(const CGFont& font, CGFloat pointSize) {
    auto known = families_.find(font.identifier());
    PangoFontDescription* family = known != families_.end() ? known->second : addFont(font);
    if (!family || !(pointSize > 0) || !std::isfinite(pointSize)) {
        return nullptr;
    }
    PangoFontDescription* description = pango_font_description_copy(family);
    pango_font_description_set_absolute_size(description, pointSize * PANGO_SCALE);
    return description;
}

PangoFontDescription* TextFontMap::addFont(const CGFont& font) {
    std::string path = anonymousFontFile(font.data());
    std::string family = "zelvano-font-" + std::to_string(font.identifier());
    FcPattern* pattern = nullptr;
    if (!path.empty() && config_ && renameOnScan(config_, path, family) &&
        FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        pattern = applicationFont(config_, path);
    }
    if (!pattern) {
        std::cerr << "TextFontMap: fontconfig could not read the font " << font.postScriptName()
                  << std::endl;
        families_.emplace(font.identifier(), nullptr);
        return nullptr;
    }
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_));
    layouts_.clear();
    PangoFontDescription* description = pango_fc_font_description_from_pattern(pattern, FALSE);
    families_.emplace(font.identifier(), description);
    return description;
}
