/*
 * Reads the fixed front of a Flash movie. ReadSwfSignature takes the 8 raw bytes that are never
 * compressed, and ReadSwfFrameHeader takes the body after it has been decompressed. Both fill the
 * caller's SwfHeader. The body reader adds kSwfSignatureBytes back, so tagsOffset counts from the
 * start of the file.
 */
#include "util/swf_header.h"

namespace {

constexpr int kRectFieldWidthBits = 5;

std::uint16_t LittleEndian16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

}  // namespace

SwfRect ReadSwfRect(BitReader& in) {
    in.Align();
    // The width comes from 5 bits, so it is 0 to 31. With 15, the record uses 5 + 4 × 15 = 65
    // bits, which the final Align pads to 9 bytes.
    int bits = static_cast<int>(in.UBits(kRectFieldWidthBits));
    SwfRect rect;
    rect.xMin = in.SBits(bits);
    rect.xMax = in.SBits(bits);
    rect.yMin = in.SBits(bits);
    rect.yMax = in.SBits(bits);
    in.Align();
    return rect;
}

bool ReadSwfSignature(std::span<const std::uint8_t> bytes, SwfHeader& header) {
    // Bytes 1 and 2 must read "WS"; byte 0 then picks the compression.
    if (bytes.size() < kSwfSignatureBytes || bytes[1] != 'W' || bytes[2] != 'S') return false;
    switch (bytes[0]) {
    case 'F': header.compression = SwfCompression::None; break;
    case 'C': header.compression = SwfCompression::Zlib; break;
    case 'Z': header.compression = SwfCompression::Lzma; break;
    default: return false;
    }
    header.version = bytes[3];
    // Taken as announced; nothing compares it with the bytes actually given.
    header.fileLength = LittleEndian32(bytes.data() + 4);
    return true;
}

bool ReadSwfFrameHeader(std::span<const std::uint8_t> body, SwfHeader& header) {
    BitReader in(body);
    header.frameSize = ReadSwfRect(in);
    const std::uint8_t* rateAndCount = in.TakeBytes(4);
    if (!rateAndCount) return false;
    // The rate is 8.8 fixed point, low byte first. Bytes 00 18 give 0x1800 / 256 = 24.0 frames per
    // second.
    header.frameRate = LittleEndian16(rateAndCount) / 256.0;
    header.frameCount = LittleEndian16(rateAndCount + 2);
    header.tagsOffset = kSwfSignatureBytes + in.BytePosition();
    return true;
}
