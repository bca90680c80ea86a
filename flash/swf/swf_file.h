#pragma once
// A whole SWF file: the signature ("FWS" plain, "CWS" zlib, "ZWS" LZMA), the
// header, and the tag stream after it, decompressed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/swf/records.h"

namespace flash::swf {

struct SwfHeader {
    int version = 0;
    uint32_t fileLength = 0;  // as announced, header included
    Rect frameRect;           // twips
    double frameRate = 0;     // frames per second as stored (8.8)
    int frameCount = 0;
};

struct SwfFile {
    SwfHeader header;
    // The uncompressed file: 8 bytes of signature and length, then the body.
    std::vector<uint8_t> bytes;
    std::size_t tagsOffset = 0;  // where the first tag starts in `bytes`

    std::span<const uint8_t> Tags() const { return std::span(bytes).subspan(tagsOffset); }
};

// True when the bytes start with one of the three signatures.
bool LooksLikeSwf(std::span<const uint8_t> bytes);

// Decompresses and reads the header. A body shorter than announced is accepted
// (the tags present are played); nothing when the signature, the compression or
// the header is broken.
std::optional<SwfFile> ReadSwfFile(std::span<const uint8_t> bytes);

}  // namespace flash::swf
