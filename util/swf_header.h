#pragma once
// The header of a Flash movie: the signature ("FWS" plain, "CWS" zlib, "ZWS" LZMA),
// the version and the file length (8 bytes, never compressed), then at the start of the
// body, after decompression, the frame size, the frame rate and the frame count.
#include <cstddef>
#include <cstdint>
#include <span>

#include "util/bit_reader.h"

enum class SwfCompression { None, Zlib, Lzma };

inline constexpr std::size_t kSwfSignatureBytes = 8;

// A RECT record, in twips.
struct SwfRect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct SwfHeader {
    SwfCompression compression = SwfCompression::None;
    int version = 0;
    std::uint32_t fileLength = 0;  // as announced, header included
    SwfRect frameSize;
    double frameRate = 0;  // frames per second, stored as 8.8
    int frameCount = 0;
    std::size_t tagsOffset = 0;  // where the first tag starts, counted from the signature
};

// A RECT record: a 5-bit field width, then four signed fields of that width, padded to
// a whole byte.
SwfRect ReadSwfRect(BitReader& in);

// The signature, version and file length from the first 8 bytes; false when they are
// not there or do not start with one of the three signatures.
bool ReadSwfSignature(std::span<const std::uint8_t> bytes, SwfHeader& header);

// The frame size, rate and count from the front of an uncompressed body (the bytes
// after the first 8); false when the body ends inside them.
bool ReadSwfFrameHeader(std::span<const std::uint8_t> body, SwfHeader& header);
