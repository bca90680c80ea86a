#include "flash/characters/bitmap.h"

#include <algorithm>

#include "flash/limits.h"
#include "flash/swf/swf_reader.h"
#include "images/gif_decoder.h"
#include "images/jpeg_decoder.h"
#include "images/png_decoder.h"
#include "util/bounded_inflate.h"

namespace flash {
namespace {

enum LosslessFormat : uint8_t { kColorMapped8 = 3, kRgb15 = 4, kRgb32 = 5 };

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

uint32_t Premultiplied(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return Argb(a, (r * a + 127) / 255, (g * a + 127) / 255, (b * a + 127) / 255);
}

bool SizeAllowed(long width, long height) {
    return width > 0 && height > 0 && std::size_t(width) * std::size_t(height) <= limits::kMaxBitmapPixels;
}

// Older files put an extra end-of-image/start-of-image pair in front of the data.
std::span<const uint8_t> StripBrokenJpegPrefix(std::span<const uint8_t> data) {
    while (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD9 && data[2] == 0xFF && data[3] == 0xD8)
        data = data.subspan(4);
    return data;
}

// Colours as stored and, where the picture has them, opacities, premultiplied.
std::unique_ptr<BitmapDefinition> FromDecoded(uint16_t id, const DecodedImage& image) {
    if (!SizeAllowed(image.width, image.height)) return nullptr;
    std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    if (image.frames.size() < count * 3) return nullptr;
    bool hasAlpha = image.alpha.size() >= count;
    auto bitmap = std::make_unique<BitmapDefinition>(id, image.width, image.height);
    const uint8_t* p = image.frames.data();
    const uint8_t* a = image.alpha.data();
    for (auto& px : bitmap->Pixels()) {
        px = hasAlpha ? Premultiplied(*a++, p[0], p[1], p[2]) : Argb(255, p[0], p[1], p[2]);
        p += 3;
    }
    return bitmap;
}

// JPEG, or a PNG or GIF picture with its transparency.
std::unique_ptr<BitmapDefinition> DecodeImageData(uint16_t id, std::span<const uint8_t> data) {
    data = StripBrokenJpegPrefix(data);
    // A size the header announces beyond the engine's cap is refused before decoding.
    int width = 0, height = 0;
    bool sized = HasPngSignature(data)   ? PngSize(data, width, height)
                 : HasGifSignature(data) ? GifSize(data, width, height)
                                         : JpegSize(data, width, height);
    if (sized && !SizeAllowed(width, height)) return nullptr;
    DecodedImage image;
    if (HasPngSignature(data)) {
        if (!DecodePng(data, image, AlphaRule::Keep)) return nullptr;
    } else if (HasGifSignature(data)) {
        if (!DecodeGif(data, image, GifOptions{.allFrames = false, .markBlack = false, .keepAlpha = true}))
            return nullptr;
    } else if (!DecodeJpeg(data, image)) {
        return nullptr;
    }
    return FromDecoded(id, image);
}

// Applies a zlib plane of one opacity byte per pixel to opaque JPEG pixels. A plane
// cut short or damaged gives what it holds: the pixels after its end stay opaque.
void ApplyAlphaPlane(BitmapDefinition& bitmap, std::span<const uint8_t> compressed) {
    std::vector<uint8_t> plane;
    auto& pixels = bitmap.Pixels();
    InflateBounded(compressed, pixels.size(), limits::kMaxBitmapBytes, plane);
    std::size_t count = std::min(plane.size(), pixels.size());
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t px = pixels[i];
        pixels[i] = Premultiplied(plane[i], (px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
    }
}

}  // namespace

std::unique_ptr<BitmapDefinition> DecodePictureBytes(uint16_t id, std::span<const uint8_t> bytes) {
    return DecodeImageData(id, bytes);
}

std::unique_ptr<BitmapDefinition> ReadDefineBits(std::span<const uint8_t> body,
                                                 std::span<const uint8_t> jpegTables) {
    swf::SwfReader in(body);
    uint16_t id = in.U16();
    auto data = StripBrokenJpegPrefix(in.Rest());
    if (!in) return nullptr;
    jpegTables = StripBrokenJpegPrefix(jpegTables);
    // The tables stream (start, tables, end) and the image stream (start, frame, end)
    // become one stream: drop the tables' end marker and the image's start marker.
    if (jpegTables.size() >= 4 && data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        std::vector<uint8_t> joined(jpegTables.begin(), jpegTables.end() - 2);
        joined.insert(joined.end(), data.begin() + 2, data.end());
        return DecodeImageData(id, joined);
    }
    return DecodeImageData(id, data);
}

std::unique_ptr<BitmapDefinition> ReadDefineBitsJpeg(std::span<const uint8_t> body, int version) {
    swf::SwfReader in(body);
    uint16_t id = in.U16();
    std::size_t imageSize = version >= 3 ? in.U32() : in.Remaining();
    if (version >= 4) in.U16();  // deblocking filter strength
    auto image = in.Bytes(imageSize);
    auto alpha = in.Rest();
    if (!in) return nullptr;
    auto bitmap = DecodeImageData(id, image);
    // PNG and GIF data carry their own transparency; a plane after them is not used.
    bool jpeg = !HasPngSignature(image) && !HasGifSignature(image);
    if (bitmap && version >= 3 && jpeg && !alpha.empty()) ApplyAlphaPlane(*bitmap, alpha);
    return bitmap;
}

std::unique_ptr<BitmapDefinition> ReadDefineBitsLossless(std::span<const uint8_t> body, int version) {
    swf::SwfReader in(body);
    uint16_t id = in.U16();
    uint8_t format = in.U8();
    int width = in.U16();
    int height = in.U16();
    int tableSize = format == kColorMapped8 ? in.U8() + 1 : 0;
    auto compressed = in.Rest();
    if (!in || !SizeAllowed(width, height)) return nullptr;
    bool alpha = version >= 2;

    std::size_t rowBytes = 0;
    std::size_t entryBytes = alpha ? 4 : 3;
    std::size_t tableBytes = std::size_t(tableSize) * entryBytes;
    switch (format) {
    case kColorMapped8: rowBytes = (std::size_t(width) + 3) & ~std::size_t(3); break;
    case kRgb15: rowBytes = (std::size_t(width) * 2 + 3) & ~std::size_t(3); break;
    case kRgb32: rowBytes = std::size_t(width) * 4; break;
    default: return nullptr;
    }
    std::size_t needed = tableBytes + rowBytes * height;
    if (needed > limits::kMaxBitmapBytes) return nullptr;
    std::vector<uint8_t> data;
    // Only the pixels matter: whatever follows them in the stream is not looked at.
    InflateBounded(compressed, needed, limits::kMaxBitmapBytes, data);
    if (data.size() < needed) return nullptr;

    auto bitmap = std::make_unique<BitmapDefinition>(id, width, height);
    auto& pixels = bitmap->Pixels();
    std::vector<uint32_t> table(256, Argb(255, 0, 0, 0));
    for (int i = 0; i < tableSize; ++i) {
        const uint8_t* e = data.data() + i * entryBytes;
        // Table entries with alpha are stored premultiplied, as the direct pixels are.
        table[i] = alpha ? Argb(e[3], std::min(e[0], e[3]), std::min(e[1], e[3]), std::min(e[2], e[3]))
                         : Argb(255, e[0], e[1], e[2]);
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data.data() + tableBytes + rowBytes * y;
        uint32_t* out = pixels.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            switch (format) {
            case kColorMapped8: out[x] = table[row[x]]; break;
            case kRgb15: {
                unsigned v = (row[2 * x] << 8) | row[2 * x + 1];
                unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                out[x] = Argb(255, r * 255 / 31, g * 255 / 31, b * 255 / 31);
                break;
            }
            default: {
                const uint8_t* p = row + 4 * x;
                if (alpha) {
                    // Stored premultiplied already; clamp colour to alpha against damage.
                    uint8_t a = p[0];
                    out[x] = Argb(a, std::min(p[1], a), std::min(p[2], a), std::min(p[3], a));
                } else {
                    out[x] = Argb(255, p[1], p[2], p[3]);
                }
            }
            }
        }
    }
    return bitmap;
}

}  // namespace flash
