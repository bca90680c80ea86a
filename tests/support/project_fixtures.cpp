/*
 * Produces a small in-memory greyscale PNG with libpng's simplified write API, sizing the buffer
 * first and then writing into it.
 */
#include "tests/support/project_fixtures.h"

#include <png.h>

#include <stdexcept>
#include <vector>

std::string SmallPngBytes(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_GRAY;
    // Every pixel is 0x80, one byte per grey pixel.
    std::vector<png_byte> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0x80);
    png_alloc_size_t size = 0;
    // A null buffer makes libpng report only the needed size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("png write");
    bytes.resize(size);
    return bytes;
}
