#include "platform/mapview/MapRasterImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

struct PNGReader {
    std::string_view bytes;
    std::size_t offset = 0;
};

cairo_status_t readPNG(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PNGReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePNG(std::string_view bytes) {
    PNGReader reader{bytes};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readPNG, &reader);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back.
struct JPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// Plain C state only between setjmp and longjmp: nothing here has a destructor to skip.
cairo_surface_t* decodeJPEG(std::string_view bytes) {
    jpeg_decompress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegQuiet;
    cairo_surface_t* volatile image = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (image) {
            cairo_surface_destroy(image);
        }
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > MapRasterImage::maximumSide ||
        info.image_height > MapRasterImage::maximumSide) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(info.output_width),
                                       static_cast<int>(info.output_height));
    unsigned char* pixels = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    unsigned char row[3 * MapRasterImage::maximumSide];
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row};
        unsigned int y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
        for (unsigned int x = 0; x < info.output_width; ++x) {
            out[x] = 0xff000000u | (row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(image);
    return image;
}

}  // namespace

cairo_surface_t* MapRasterImage::decode(std::string_view bytes, std::string& error) {
    cairo_surface_t* image = nullptr;
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        image = decodePNG(bytes);
    } else if (bytes.starts_with("\xff\xd8")) {
        image = decodeJPEG(bytes);
    } else {
        error = "the raster tile is neither a PNG nor a JPEG image";
        return nullptr;
    }
    if (image && (cairo_image_surface_get_width(image) > maximumSide ||
                  cairo_image_surface_get_height(image) > maximumSide)) {
        cairo_surface_destroy(image);
        image = nullptr;
    }
    if (!image) {
        error = "the raster tile's image does not decode";
    }
    return image;
}
