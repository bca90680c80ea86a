/*
 * Decodes PNG data held in memory through libpng into a DecodedImage, and reads a PNG's size
 * straight from its header chunk. A MemoryInput cursor feeds libpng through ReadFromMemory, and
 * every libpng error goes to FailPng, which jumps back to the setjmp point in DecodePng so that it
 * returns false with an emptied image. PngReader owns the libpng structures and frees them
 * whenever DecodePng returns.
 */
#include "images/png_decoder.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "images/image_limits.h"

namespace {

constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;  // ancillary chunks (text, profiles)

struct MemoryInput {
    ByteView data;
    size_t pos = 0;
};

void ReadFromMemory(png_structp png, png_bytep target, size_t length) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // pos never exceeds the size, so size - pos cannot wrap; a request past the end raises a
    // libpng error, which ends in FailPng and the jump back into DecodePng.
    if (length > in->data.size() - in->pos) png_error(png, "truncated");
    std::memcpy(target, in->data.data() + in->pos, length);
    in->pos += length;
}

// libpng expects its error handler not to return, so this one jumps to the buffer set in
// DecodePng; warnings are dropped.
[[noreturn]] void FailPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnorePngWarning(png_structp, png_const_charp) {}

class PngReader {
public:
    PngReader() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngReader() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Ready() const { return png_ && info_; }
    png_structp Png() { return png_; }
    png_infop Info() { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

bool HasPngSignature(ByteView data) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

bool DecodePng(ByteView data, DecodedImage& out, AlphaRule alpha) {
    if (!HasPngSignature(data)) return false;
    PngReader reader;
    if (!reader.Ready()) return false;
    png_structp png = reader.Png();
    png_infop info = reader.Info();
    MemoryInput input{data, 0};
    // Declared before setjmp so that a jump back skips none of their construction; they are freed
    // on the return false path like any local.
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        out = DecodedImage{};
        return false;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    // Lifts libpng's own width and height limits; PictureSizeAllowed below decides instead.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!PictureSizeAllowed(width, height)) return false;

    // Expansion turns palette and low-bit grey into 8-bit samples and a transparent colour into
    // alpha; with 16-bit stripping and grey to RGB the result has 3 or 4 channels of 8 bits, and
    // interlace handling lets png_read_image deliver whole rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    if (channels != 3 && channels != 4) return false;
    if (!out.StartSingleFrame(width, height)) return false;

    rows.resize(height);
    // Without alpha libpng writes straight into the output rows; with alpha the rows go to a
    // scratch buffer and are then reduced to RGB.
    if (channels == 3) {
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.Row(static_cast<int>(y));
        png_read_image(png, rows.data());
    } else {
        rgba.resize(static_cast<size_t>(width) * height * 4);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
        png_read_image(png, rows.data());
        uint8_t* to = out.frames.data();
        size_t n = static_cast<size_t>(width) * height;
        if (alpha == AlphaRule::Keep) out.alpha.resize(n);
        for (size_t i = 0; i < n; ++i, to += 3) {
            const uint8_t* p = &rgba[i * 4];
            if (alpha == AlphaRule::Keep) out.alpha[i] = p[3];
            // Under TransparentToBlack only a fully transparent pixel becomes 0, 0, 0; partial
            // alpha keeps the stored colour.
            bool clear = alpha == AlphaRule::TransparentToBlack && p[3] == 0;
            to[0] = clear ? 0 : p[0];
            to[1] = clear ? 0 : p[1];
            to[2] = clear ? 0 : p[2];
        }
    }
    png_read_end(png, nullptr);
    return true;
}

bool PngSize(ByteView data, int& width, int& height) {
    if (!HasPngSignature(data)) return false;
    ByteView rest = data.subspan(8);
    // After the signature comes the first chunk: a 4-byte length, the type IHDR, then width and
    // height as big-endian 32-bit values, hence 16 bytes.
    if (rest.size() < 16 || std::memcmp(rest.data() + 4, "IHDR", 4) != 0) return false;
    auto be32 = [](const uint8_t* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    };
    uint32_t w = be32(rest.data() + 8), h = be32(rest.data() + 12);
    // Values above 0x7fffffff would not fit an int.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
