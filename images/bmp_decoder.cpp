#include "images/bmp_decoder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "images/byte_cursor.h"
#include "images/image_limits.h"

namespace {

enum BmpCompression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct DibHeader {
    int64_t width = 0;
    int64_t height = 0;  // positive, after taking the direction out
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint32_t masks[3] = {0, 0, 0};
    std::vector<Rgb> palette;
};

// One colour channel described by a bit mask, scaled to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit MaskChannel(uint32_t m) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        max = m >> shift;
        if (max & (max + 1)) max = 0;  // not a contiguous run of bits
    }
    uint8_t Get(uint32_t pixel) const {
        if (max == 0) return 0;
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
    }
};

bool ReadHeader(ByteView data, size_t at, DibHeader& h, size_t& afterPalette) {
    ByteCursor in(data, at);
    uint32_t size = in.U32();
    if (!in) return false;
    int64_t rawHeight = 0;
    int planes = 0;
    if (size == kCoreHeaderSize) {
        h.width = in.U16();
        rawHeight = in.U16();
        planes = in.U16();
        h.bitsPerPixel = in.U16();
    } else if (size >= kInfoHeaderSize && size <= 4096) {
        h.width = in.I32();
        rawHeight = in.I32();
        planes = in.U16();
        h.bitsPerPixel = in.U16();
        h.compression = in.U32();
        in.Skip(12);  // image size, resolution
        uint32_t used = in.U32();
        in.Skip(4);  // important colours
        if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // Inside the larger headers, right after the basic one otherwise.
            for (auto& m : h.masks) m = in.U32();
            if (size > kInfoHeaderSize) in.Seek(at + size);
        } else {
            in.Seek(at + size);
        }
        if (!in) return false;
        if (h.bitsPerPixel <= 8) {
            size_t count = used ? std::min<uint32_t>(used, 256) : (size_t{1} << h.bitsPerPixel);
            for (size_t i = 0; i < count; ++i) {
                uint8_t b = in.U8(), g = in.U8(), r = in.U8();
                in.U8();
                h.palette.push_back({r, g, b});
            }
        }
        if (used > 256) in.Skip(static_cast<size_t>(used - 256) * 4);
    } else {
        return false;
    }
    if (size == kCoreHeaderSize && h.bitsPerPixel <= 8) {
        for (size_t i = 0, n = size_t{1} << h.bitsPerPixel; i < n; ++i) {
            uint8_t b = in.U8(), g = in.U8(), r = in.U8();
            h.palette.push_back({r, g, b});
        }
    }
    if (!in || planes != 1) return false;
    h.topDown = rawHeight < 0;
    h.height = rawHeight < 0 ? -rawHeight : rawHeight;
    afterPalette = in.Position();
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
        if (h.compression == kRle8 && h.bitsPerPixel != 8) return false;
        if (h.compression == kRle4 && h.bitsPerPixel != 4) return false;
        if (h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4) return false;
        break;
    case 16:
    case 32:
        if (h.compression != kRgb && h.compression != kBitFields && h.compression != kAlphaBitFields)
            return false;
        break;
    case 24:
        if (h.compression != kRgb) return false;
        break;
    default: return false;
    }
    if ((h.compression == kRle8 || h.compression == kRle4) && h.topDown) return false;
    return h.width > 0 && h.height > 0;
}

Rgb PaletteColor(const DibHeader& h, unsigned index) {
    return index < h.palette.size() ? h.palette[index] : Rgb{};
}

// Stored row y (bottom-up unless the header says otherwise) goes to picture row.
int PictureRow(const DibHeader& h, int64_t stored) {
    return static_cast<int>(h.topDown ? stored : h.height - 1 - stored);
}

bool DecodeUncompressed(ByteView pixels, const DibHeader& h, DecodedImage& out) {
    size_t stride = static_cast<size_t>((h.width * h.bitsPerPixel + 31) / 32 * 4);
    if (pixels.size() / stride < static_cast<size_t>(h.height)) return false;
    uint32_t defaultMasks16[3] = {0x7C00, 0x03E0, 0x001F};
    uint32_t defaultMasks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    const uint32_t* masks = fields ? h.masks : h.bitsPerPixel == 16 ? defaultMasks16 : defaultMasks32;
    MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int64_t s = 0; s < h.height; ++s) {
        const uint8_t* row = pixels.data() + stride * s;
        uint8_t* to = out.Row(PictureRow(h, s));
        for (int64_t x = 0; x < h.width; ++x, to += 3) {
            Rgb c;
            switch (h.bitsPerPixel) {
            case 1: c = PaletteColor(h, (row[x >> 3] >> (7 - (x & 7))) & 1); break;
            case 4: c = PaletteColor(h, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
            case 8: c = PaletteColor(h, row[x]); break;
            case 24: c = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]}; break;
            case 16: {
                uint32_t p = row[x * 2] | (row[x * 2 + 1] << 8);
                c = {red.Get(p), green.Get(p), blue.Get(p)};
                break;
            }
            default: {
                const uint8_t* q = row + x * 4;
                uint32_t p = q[0] | (q[1] << 8) | (q[2] << 16) | (uint32_t{q[3]} << 24);
                c = {red.Get(p), green.Get(p), blue.Get(p)};
                break;
            }
            }
            to[0] = c.r;
            to[1] = c.g;
            to[2] = c.b;
        }
    }
    return true;
}

// Run-length encoded 8 or 4 bits per pixel; skipped pixels stay black. Running out of
// data before the end-of-bitmap marker is damage.
bool DecodeRle(ByteView pixels, const DibHeader& h, DecodedImage& out) {
    bool four = h.compression == kRle4;
    ByteCursor in(pixels);
    int64_t x = 0, s = 0;
    auto put = [&](unsigned index) {
        if (x < h.width && s < h.height) {
            Rgb c = PaletteColor(h, index);
            uint8_t* to = out.Row(PictureRow(h, s)) + x * 3;
            to[0] = c.r;
            to[1] = c.g;
            to[2] = c.b;
        }
        ++x;
    };
    while (true) {
        uint8_t count = in.U8(), value = in.U8();
        if (!in) return false;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++s;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            x += in.U8();
            s += in.U8();
            if (!in) return false;
        } else {  // absolute run of value pixels, padded to a word
            size_t bytes = four ? (value + 1u) / 2 : value;
            ByteView run = in.Take(bytes + (bytes & 1));
            if (!in) return false;
            for (int i = 0; i < value; ++i)
                put(four ? ((i & 1) ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
        }
        if (s >= h.height) return true;
    }
}

bool DecodeDib(ByteView data, DibHeader& h, ByteView pixels, DecodedImage& out) {
    bool rle = h.compression == kRle8 || h.compression == kRle4;
    // Uncompressed rows must all be there before the picture is allocated.
    size_t stride = static_cast<size_t>((h.width * h.bitsPerPixel + 31) / 32 * 4);
    if (!rle && pixels.size() / stride < static_cast<size_t>(h.height)) return false;
    if (!out.StartSingleFrame(h.width, h.height)) return false;
    bool ok = h.compression == kRle8 || h.compression == kRle4 ? DecodeRle(pixels, h, out)
                                                               : DecodeUncompressed(pixels, h, out);
    if (!ok) out = DecodedImage{};
    return ok;
}

constexpr size_t kFileHeaderSize = 14;

}  // namespace

bool HasBmpSignature(ByteView data) { return data.size() >= 2 && data[0] == 'B' && data[1] == 'M'; }

bool DecodeBmp(ByteView data, DecodedImage& out) {
    out = DecodedImage{};
    if (!HasBmpSignature(data)) return false;
    ByteCursor in(data, 10);
    uint32_t pixelOffset = in.U32();
    DibHeader h;
    size_t afterPalette = 0;
    if (!in || !ReadHeader(data, kFileHeaderSize, h, afterPalette)) return false;
    if (pixelOffset == 0 || pixelOffset > data.size()) pixelOffset = static_cast<uint32_t>(afterPalette);
    if (!PictureSizeAllowed(h.width, h.height)) return false;
    return DecodeDib(data, h, data.subspan(pixelOffset), out);
}

bool DecodeIconDib(ByteView dib, DecodedImage& out) {
    out = DecodedImage{};
    DibHeader h;
    size_t afterPalette = 0;
    if (!ReadHeader(dib, 0, h, afterPalette)) return false;
    h.height /= 2;
    if (!PictureSizeAllowed(h.width, h.height)) return false;
    return DecodeDib(dib, h, dib.subspan(afterPalette), out);
}

bool BmpSize(ByteView data, int& width, int& height) {
    if (!HasBmpSignature(data)) return false;
    DibHeader h;
    size_t afterPalette = 0;
    if (!ReadHeader(data, kFileHeaderSize, h, afterPalette) || h.width > 0x7fffffff || h.height > 0x7fffffff)
        return false;
    width = static_cast<int>(h.width);
    height = static_cast<int>(h.height);
    return true;
}
