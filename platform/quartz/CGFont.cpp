#include "platform/quartz/CGFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <cairo-ft.h>

#include <atomic>
#include <mutex>

namespace {

// FreeType's library object is shared by every face and is not safe to use from two threads.
struct FreeTypeLibrary {
    std::mutex mutex;
    FT_Library library = nullptr;

    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
        }
    }
};

FreeTypeLibrary& freeType() {
    static FreeTypeLibrary instance;
    return instance;
}

// What the Cairo face keeps alive until Cairo lets it go: FreeType's face and its bytes.
struct FaceKeeper {
    FT_Face face;
    std::shared_ptr<const std::string> bytes;
};

void releaseFaceKeeper(void* data) {
    auto keeper = static_cast<FaceKeeper*>(data);
    {
        std::lock_guard<std::mutex> lock(freeType().mutex);
        FT_Done_Face(keeper->face);
    }
    delete keeper;
}

const cairo_user_data_key_t kFaceKeeperKey{};

FT_Face openFace(const std::string& bytes) {
    FreeTypeLibrary& library = freeType();
    std::lock_guard<std::mutex> lock(library.mutex);
    FT_Face face = nullptr;
    if (!library.library ||
        FT_New_Memory_Face(library.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->num_glyphs == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

struct VerticalMetrics {
    double ascender;
    double descender;
    double lineGap;
};

// A font without a usable horizontal header falls back to FreeType's own values.
VerticalMetrics verticalMetrics(FT_Face face) {
    auto header = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    double units = face->units_per_EM;
    if (header && header->Ascender - header->Descender > 0) {
        return {header->Ascender / units, header->Descender / units, header->Line_Gap / units};
    }
    return {face->ascender / units, face->descender / units,
            (face->height - face->ascender + face->descender) / units};
}

}  // namespace

std::shared_ptr<CGFont> CGFont::createWithData(std::string data) {
    auto bytes = std::make_shared<const std::string>(std::move(data));
    if (bytes->empty()) {
        return nullptr;
    }
    FT_Face face = openFace(*bytes);
    if (!face) {
        return nullptr;
    }
    std::shared_ptr<CGFont> font(new CGFont());
    static std::atomic<std::uint64_t> nextIdentifier{1};
    font->identifier_ = nextIdentifier++;
    font->bytes_ = bytes;
    VerticalMetrics metrics = verticalMetrics(face);
    font->ascender_ = metrics.ascender;
    font->descender_ = metrics.descender;
    font->lineGap_ = metrics.lineGap;
    if (const char* name = FT_Get_Postscript_Name(face)) {
        font->postScriptName_ = name;
    }

    auto keeper = new FaceKeeper{face, bytes};
    cairo_font_face_t* cairoFace =
        cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (cairo_font_face_set_user_data(cairoFace, &kFaceKeeperKey, keeper, releaseFaceKeeper) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        releaseFaceKeeper(keeper);
        return nullptr;
    }
    font->cairoFace_ = cairoFace;
    return font;
}

CGFont::~CGFont() {
    cairo_font_face_destroy(cairoFace_);
}
