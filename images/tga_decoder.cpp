/*
 * Decodes a TGA image from memory into one RGB frame without any library. The header goes through
 * a ByteCursor whose failure state is checked after groups of reads; a colour map becomes Rgb
 * entries, the remaining data is checked against the pixel count, and a packet loop feeds each
 * pixel through toRgb and put, which maps file order to the image's origin corner.
 */
#include "images/tga_decoder.h"

#include <vector>

#include "images/byte_cursor.h"
#include "images/image_limits.h"

namespace {

enum TgaType : uint8_t { kColorMapped = 1, kTrueColor = 2, kGrey = 3, kRleFlag = 8 };
constexpr uint8_t kTgaRightToLeft = 0x10;
constexpr uint8_t kTgaTopDown = 0x20;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A colour of 15/16, 24 or 32 bits, stored blue first; 8 bits is grey.
Rgb ReadColor(ByteView bytes, int bits) {
    switch (bits) {
    case 8: return {bytes[0], bytes[0], bytes[0]};
    case 15:
    case 16: {
        // 15 and 16-bit colours are little-endian with 5 bits each of red, green and blue from
        // high to low; each is stretched from 0..31 to 0..255, so 31 gives 255 and 16 gives 131.
        unsigned p = bytes[0] | (bytes[1] << 8);
        auto scale = [](unsigned v) { return static_cast<uint8_t>(v * 255 / 31); };
        return {scale((p >> 10) & 31), scale((p >> 5) & 31), scale(p & 31)};
    }
    default: return {bytes[2], bytes[1], bytes[0]};
    }
}

}  // namespace

bool DecodeTga(ByteView data, DecodedImage& out) {
    out = DecodedImage{};
    ByteCursor in(data);
    uint8_t idLength = in.U8(), mapType = in.U8(), type = in.U8();
    uint16_t mapFirst = in.U16(), mapLength = in.U16();
    uint8_t mapBits = in.U8();
    in.Skip(4);  // origin
    int64_t width = in.U16(), height = in.U16();
    uint8_t bits = in.U8(), descriptor = in.U8();
    in.Skip(idLength);
    if (!in || mapType > 1) return false;

    bool rle = (type & kRleFlag) != 0;
    // Type 9 gives kind 1 (colour-mapped) with rle set.
    uint8_t kind = type & ~kRleFlag;
    if (kind != kColorMapped && kind != kTrueColor && kind != kGrey) return false;
    if (kind == kColorMapped && (mapType != 1 || (bits != 8 && bits != 16))) return false;
    if (kind == kTrueColor && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    if (kind == kGrey && bits != 8 && bits != 16) return false;  // 16: grey and alpha

    std::vector<Rgb> map;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return false;
        size_t entryBytes = (mapBits + 7) / 8;
        for (int i = 0; i < mapLength; ++i) {
            ByteView e = in.Take(entryBytes);
            if (!in) return false;
            map.push_back(ReadColor(e, mapBits));
        }
    }
    if (!PictureSizeAllowed(width, height)) return false;
    size_t pixelBytes = (bits + 7) / 8;
    // The data that follows must be able to hold every pixel: raw, or at best 128
    // pixels per run packet.
    size_t needed = static_cast<size_t>(width) * height;
    // Example: 3-byte pixels with 400 bytes left allow at most 100 run packets, 12,800 pixels, so
    // a larger image is refused before the frame is allocated.
    if (rle ? in.Remaining() / (1 + pixelBytes) * 128 < needed : in.Remaining() / pixelBytes < needed)
        return false;
    if (!out.StartSingleFrame(width, height)) return false;

    auto toRgb = [&](ByteView p) -> Rgb {
        if (kind == kGrey) return {p[0], p[0], p[0]};
        if (kind == kTrueColor) return ReadColor(p, bits);
        unsigned index = bits == 8 ? p[0] : (p[0] | (p[1] << 8));
        // The arithmetic is unsigned: an index below mapFirst wraps to a huge value and, like one
        // past the map, gives black.
        index -= mapFirst;
        return index < map.size() ? map[index] : Rgb{};
    };

    bool topDown = descriptor & kTgaTopDown, rightToLeft = descriptor & kTgaRightToLeft;
    size_t total = static_cast<size_t>(width) * height;
    size_t done = 0;
    auto put = [&](Rgb c) {
        // done counts pixels in file order; rows are stored bottom-up unless the top-down bit is
        // set, and right to left when that bit is set, so sx and sy are flipped to match.
        int64_t sx = done % width, sy = done / width;
        int64_t x = rightToLeft ? width - 1 - sx : sx;
        int64_t y = topDown ? sy : height - 1 - sy;
        uint8_t* to = out.Row(static_cast<int>(y)) + x * 3;
        to[0] = c.r;
        to[1] = c.g;
        to[2] = c.b;
        ++done;
    };
    while (done < total) {
        size_t count = 1;
        bool run = false;
        if (rle) {
            uint8_t packet = in.U8();
            // The low 7 bits hold the count minus one (1 to 128 pixels); the high bit marks a run
            // of one repeated value, otherwise that many literal pixels follow.
            count = (packet & 0x7F) + 1u;
            run = packet & 0x80;
        }
        if (run) {
            ByteView p = in.Take(pixelBytes);
            if (!in) break;
            Rgb c = toRgb(p);
            for (size_t i = 0; i < count && done < total; ++i) put(c);
        } else {
            for (size_t i = 0; i < count && done < total; ++i) {
                ByteView p = in.Take(pixelBytes);
                if (!in) break;
                put(toRgb(p));
            }
        }
        if (!in) break;
    }
    // Data that ends before every pixel is placed clears the output and fails.
    if (done < total) {
        out = DecodedImage{};
        return false;
    }
    return true;
}
