#include "platform/quartz/CGFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>
#include <hb.h>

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

void releaseBytes(void* data) {
    delete static_cast<std::shared_ptr<const std::string>*>(data);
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
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

hb_font_t* createShaper(const std::shared_ptr<const std::string>& bytes) {
    hb_blob_t* blob = hb_blob_create(bytes->data(), static_cast<unsigned int>(bytes->size()),
                                     HB_MEMORY_MODE_READONLY,
                                     new std::shared_ptr<const std::string>(bytes), releaseBytes);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    return font;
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
    hb_font_t* shaper = createShaper(bytes);
    if (!shaper) {
        releaseFaceKeeper(new FaceKeeper{face, bytes});
        return nullptr;
    }

    std::shared_ptr<CGFont> font(new CGFont());
    font->shaper_ = shaper;
    font->unitsPerEm_ = face->units_per_EM;
    font->ascender_ = face->ascender / font->unitsPerEm_;
    font->descender_ = face->descender / font->unitsPerEm_;
    font->lineHeight_ = face->height / font->unitsPerEm_;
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
    hb_font_destroy(shaper_);
    cairo_font_face_destroy(cairoFace_);
}

std::vector<CGFont::ShapedGlyph> CGFont::shape(const std::u32string& text) const {
    std::vector<ShapedGlyph> glyphs;
    if (text.empty()) {
        return glyphs;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                        static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(shaper_, buffer, nullptr, 0);

    unsigned int count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    int xScale = 0, yScale = 0;
    hb_font_get_scale(shaper_, &xScale, &yScale);
    double perUnit = xScale != 0 ? 1.0 / xScale : 1.0 / unitsPerEm_;
    glyphs.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        glyphs.push_back({infos[i].codepoint, infos[i].cluster, positions[i].x_advance * perUnit,
                          positions[i].x_offset * perUnit, positions[i].y_offset * perUnit});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}
