/*
 * Writes 8-bit RGB or RGBA pixel buffers to PNG files through libpng, one row at a time from a
 * top-to-bottom buffer; both public functions share WritePng and differ only in channel count and
 * colour type.
 */
#include "images/png_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <png.h>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

[[noreturn]] void FailPngWrite(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// One writer for both layouts: `channels` is 3 (RGB) or 4 (RGBA).
bool WritePng(const std::string& path, int width, int height, const uint8_t* pixels, int channels,
              int colourType) {
    if (width < 1 || height < 1 || !pixels) return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPngWrite, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Cleanup holds references, so it sees png and info as they are at exit and frees them on
    // every return, including after an error jump to the setjmp below; declared after file, it
    // runs before the file is closed.
    struct Cleanup {
        png_structp& png;
        png_infop& info;
        ~Cleanup() { png_destroy_write_struct(&png, &info); }
    } cleanup{png, info};
    if (!png || !info) return false;
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are width * channels bytes apart: 10 RGBA pixels give 40 bytes a row.
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * width * channels);
    png_write_end(png, nullptr);
    // Data still buffered in the FILE is flushed here so that a failed write shows in the result.
    return std::fflush(file.get()) == 0;
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb) {
    return WritePng(path, width, height, rgb, 3, PNG_COLOR_TYPE_RGB);
}

bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba) {
    return WritePng(path, width, height, rgba, 4, PNG_COLOR_TYPE_RGBA);
}
