/*
 * Decodes PCX. ReadHeader validates the 128-byte header, and DecodePcx limits line padding against
 * the pixel cap. ReadScanLines then expands every scan line into one buffer. A palette is chosen
 * from the bit depth and plane count, and each pixel is either looked up in it or copied as RGB.
 * Each line stores its planes one after another, bytesPerLine bytes each, so plane p of line y
 * starts at (y * planes + p) * bytesPerLine.
 */
#include "images/pcx_decoder.h"

#include <vector>

#include "images/byte_cursor.h"
#include "images/image_limits.h"

namespace {

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxPaletteSize = 769;  // marker 0x0C and 256 colours
constexpr uint8_t kPcxManufacturer = 0x0A;
constexpr uint8_t kPcxPaletteMarker = 0x0C;
constexpr size_t kMaxPcxLinePadding = 64;

struct PcxHeader {
    int bitsPerPixel = 0;
    int planes = 0;
    size_t bytesPerLine = 0;
    int64_t width = 0, height = 0;
    bool encoded = true;
    ByteView egaPalette;
};

bool ReadHeader(ByteView data, PcxHeader& h) {
    ByteCursor in(data);
    if (in.U8() != kPcxManufacturer) return false;
    in.U8();  // version
    uint8_t encoding = in.U8();
    h.bitsPerPixel = in.U8();
    int xMin = in.U16(), yMin = in.U16(), xMax = in.U16(), yMax = in.U16();
    in.Skip(4);  // resolution
    h.egaPalette = in.Take(48);
    in.U8();
    h.planes = in.U8();
    h.bytesPerLine = in.U16();
    in.Seek(kPcxHeaderSize);
    if (!in || encoding > 1) return false;
    h.encoded = encoding == 1;
    // The bounds are inclusive, so xMin 0 and xMax 639 give a width of 640. Doing the arithmetic
    // in int64_t lets an xMax below xMin come out as zero or negative, and the check below refuses
    // that.
    h.width = int64_t{xMax} - xMin + 1;
    h.height = int64_t{yMax} - yMin + 1;
    // These are the accepted pairs of bit depth and plane count. 8 bits in 3 planes is RGB. A
    // fourth 8-bit plane is read past and ignored.
    bool known = (h.bitsPerPixel == 1 && h.planes >= 1 && h.planes <= 4) ||
                 ((h.bitsPerPixel == 2 || h.bitsPerPixel == 4 || h.bitsPerPixel == 8) && h.planes == 1) ||
                 (h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4));
    // One plane's line must hold all of its pixels, so a pixel read for x never runs past
    // bytesPerLine.
    return known && h.width > 0 && h.height > 0 &&
           h.bytesPerLine * 8 >= static_cast<size_t>(h.width) * h.bitsPerPixel;
}

// Expands the run-length encoding into whole scan lines (all planes of a line one
// after another); runs may cross line ends.
bool ReadScanLines(ByteCursor& in, const PcxHeader& h, std::vector<uint8_t>& lines) {
    size_t total = h.bytesPerLine * h.planes * static_cast<size_t>(h.height);
    if (!h.encoded) {
        ByteView raw = in.Take(total);
        if (!in) return false;
        lines.assign(raw.begin(), raw.end());
        return true;
    }
    // At best a run of 63 bytes per two bytes of data.
    if (in.Remaining() / 2 * 63 + 63 < total) return false;
    lines.resize(total);
    size_t at = 0;
    while (at < total) {
        uint8_t b = in.U8();
        size_t count = 1;
        if ((b & 0xC0) == 0xC0) {
            // When the top two bits are set, the byte is a run: its low six bits give the count
            // and the next byte is the value. A run is cut off at total.
            count = b & 0x3F;
            b = in.U8();
        }
        if (!in) return false;
        for (size_t i = 0; i < count && at < total; ++i) lines[at++] = b;
    }
    return true;
}

}  // namespace

bool DecodePcx(ByteView data, DecodedImage& out) {
    out = DecodedImage{};
    PcxHeader h;
    if (!ReadHeader(data, h) || !PictureSizeAllowed(h.width, h.height)) return false;
    // Lines carry at most a little padding beyond their pixels, which keeps the line
    // data in proportion to the checked picture size.
    if (h.bytesPerLine > (static_cast<size_t>(h.width) * h.bitsPerPixel + 7) / 8 + kMaxPcxLinePadding)
        return false;
    ByteCursor in(data, kPcxHeaderSize);
    std::vector<uint8_t> lines;
    if (!ReadScanLines(in, h, lines)) return false;

    std::vector<uint8_t> palette;  // 256 colours, red, green, blue
    if (h.bitsPerPixel == 8 && h.planes == 1) {
        // The 256-colour palette takes the last 769 bytes, starting with its marker. Without the
        // marker, index i maps to the grey (i, i, i).
        if (data.size() >= kPcxHeaderSize + kPcxPaletteSize &&
            data[data.size() - kPcxPaletteSize] == kPcxPaletteMarker) {
            auto p = data.subspan(data.size() - kPcxPaletteSize + 1);
            palette.assign(p.begin(), p.end());
        } else {
            for (int i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<uint8_t>(i));
        }
    } else if (h.planes == 1 && h.bitsPerPixel == 1) {
        palette = {0, 0, 0, 255, 255, 255};
    } else if (h.planes < 3) {
        // Here 2 or 4 bits in one plane, and 1 bit in two planes, index the 16-colour palette of
        // 48 bytes in the header.
        palette.assign(h.egaPalette.begin(), h.egaPalette.end());
    } else if (h.planes == 3 || h.planes == 4) {
        // 1 bit in 3 or 4 planes also uses the header palette. 8 bits in 3 or 4 planes is copied
        // directly and needs no palette.
        if (h.bitsPerPixel == 1) palette.assign(h.egaPalette.begin(), h.egaPalette.end());
    }

    if (!out.StartSingleFrame(h.width, h.height)) return false;
    size_t lineBytes = h.bytesPerLine * h.planes;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* line = lines.data() + lineBytes * y;
        uint8_t* to = out.Row(y);
        for (int x = 0; x < out.width; ++x, to += 3) {
            if (h.bitsPerPixel == 8 && h.planes >= 3) {
                to[0] = line[x];
                // Red, green and blue come from planes 0, 1 and 2 at the same x.
                to[1] = line[h.bytesPerLine + x];
                to[2] = line[2 * h.bytesPerLine + x];
                continue;
            }
            unsigned index = 0;
            if (h.bitsPerPixel == 1) {
                for (int p = 0; p < h.planes; ++p)
                    index |= ((line[p * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1u) << p;
            } else {
                int perByte = 8 / h.bitsPerPixel;
                // Packed pixels fill each byte from the top down. Example: with 2 bits, x 5 is the
                // second pixel of byte 1, so the shift is 8 - 2 * 2 = 4.
                int shift = 8 - h.bitsPerPixel * (x % perByte + 1);
                index = (line[x / perByte] >> shift) & ((1u << h.bitsPerPixel) - 1);
            }
            // An index outside the palette leaves the pixel as StartSingleFrame left it.
            if (index * 3 + 2 < palette.size()) {
                to[0] = palette[index * 3];
                to[1] = palette[index * 3 + 1];
                to[2] = palette[index * 3 + 2];
            }
        }
    }
    return true;
}
