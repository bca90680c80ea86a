/*
 * Reads the first entry of the ICO directory and decodes the image it points at: PNG when those
 * bytes carry the PNG signature, otherwise a device-independent bitmap. DecodeIco and IcoSize both
 * go through FirstEntry, so they agree on which image a file has and where it lies.
 */
#include "images/ico_decoder.h"

#include "images/bmp_decoder.h"
#include "images/byte_cursor.h"
#include "images/png_decoder.h"

namespace {

constexpr size_t kIcoHeaderSize = 6;

struct IconEntry {
    int width = 0, height = 0;
    uint32_t bytes = 0, offset = 0;
};

bool FirstEntry(ByteView data, IconEntry& e) {
    if (!HasIcoSignature(data)) return false;
    ByteCursor in(data, 4);
    if (in.U16() == 0) return false;  // no images
    uint8_t w = in.U8(), h = in.U8();
    in.Skip(6);  // colours, reserved, planes, bits
    e.bytes = in.U32();
    e.offset = in.U32();
    e.width = w ? w : 256;
    e.height = h ? h : 256;
    // The offset is checked against the file size before the subtraction, so the size check cannot
    // wrap. An entry that points into the six-byte header is refused.
    return static_cast<bool>(in) && e.offset >= kIcoHeaderSize && e.offset <= data.size() &&
           e.bytes <= data.size() - e.offset;
}

}  // namespace

bool HasIcoSignature(ByteView data) {
    return data.size() >= kIcoHeaderSize && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0;
}

bool DecodeIco(ByteView data, DecodedImage& out, AlphaRule alpha) {
    out = DecodedImage{};
    IconEntry e;
    if (!FirstEntry(data, e)) return false;
    ByteView image = data.subspan(e.offset, e.bytes);
    if (HasPngSignature(image)) return DecodePng(image, out, alpha);
    return DecodeIconDib(image, out);
}

bool IcoSize(ByteView data, int& width, int& height) {
    IconEntry e;
    if (!FirstEntry(data, e)) return false;
    width = e.width;
    height = e.height;
    return true;
}
