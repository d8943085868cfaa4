#pragma once

#include <pango/pango.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/TextLayoutCache.h"

typedef struct _FcConfig FcConfig;
class CGFont;

// The fonts text is laid out with: a private fontconfig configuration holding the system's
// fonts, which serve as fallback for characters a face lacks, and each of the process's own
// fonts under a family name of its own, so that asking for one of them never finds a system
// font of the same name. Pango is not safe to use from two threads: hold the lock while laying
// out and while reading what a layout made.
class TextFontMap {
public:
    static TextFontMap& shared();

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    // Hinting off and positions unrounded, so that text measures alike at every scale.
    PangoContext* context() const { return context_; }
    // The font at the size in points (user-space units); added to the map on first use. Null
    // when fontconfig cannot read it. The caller frees the description.
    PangoFontDescription* describe(const CGFont& font, CGFloat pointSize);
    // Text laid out with the map's fonts; emptied whenever a font is added. Under the lock.
    TextLayoutCache& layouts() { return layouts_; }

    TextFontMap(const TextFontMap&) = delete;
    TextFontMap& operator=(const TextFontMap&) = delete;

private:
    // Enough for a screen's texts and their truncations.
    static constexpr std::size_t kLayoutsHeld = 512;

    TextFontMap();
    PangoFontDescription* addFont(const CGFont& font);

    std::mutex mutex_;
    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    // By the font's identifier; never released, like the configuration.
    std::map<std::uint64_t, PangoFontDescription*> families_;
    TextLayoutCache layouts_{kLayoutsHeld};
};
