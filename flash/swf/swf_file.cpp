#include "flash/swf/swf_file.h"

#include <lzma.h>

#include <algorithm>

#include "flash/limits.h"
#include "util/bounded_inflate.h"
#include "util/swf_header.h"

namespace flash::swf {
namespace {

constexpr std::size_t kLzmaPropsBytes = 5;

// The body's size as announced (the file length counts the signature bytes too).
std::size_t AnnouncedBody(uint32_t fileLength) {
    return fileLength > kSwfSignatureBytes ? fileLength - kSwfSignatureBytes : 0;
}

bool UnLzma(std::span<const uint8_t> in, uint32_t fileLength, std::size_t capacity,
            std::vector<uint8_t>& out) {
    // ZWS: compressed length (4), LZMA properties (5), raw LZMA data. liblzma's
    // "alone" decoder wants properties plus a 64-bit uncompressed size in front.
    if (in.size() < 4 + kLzmaPropsBytes) return false;
    std::vector<uint8_t> alone;
    alone.reserve(in.size() + 8);
    alone.insert(alone.end(), in.begin() + 4, in.begin() + 4 + kLzmaPropsBytes);
    uint64_t size = AnnouncedBody(fileLength);
    for (int i = 0; i < 8; ++i) alone.push_back(uint8_t(size >> (8 * i)));
    alone.insert(alone.end(), in.begin() + 4 + kLzmaPropsBytes, in.end());

    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, limits::kMaxLzmaDecoderMemory) != LZMA_OK) return false;
    out.resize(capacity);
    s.next_in = alone.data();
    s.avail_in = alone.size();
    s.next_out = out.data();
    s.avail_out = capacity;
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK && s.avail_out > 0 && s.avail_in > 0) rc = lzma_code(&s, LZMA_FINISH);
    std::size_t produced = capacity - s.avail_out;
    lzma_end(&s);
    out.resize(produced);
    return produced > 0;
}

}  // namespace

// ::SwfHeader is the header as the file stores it; SwfHeader, the engine's view of it.
bool LooksLikeSwf(std::span<const uint8_t> bytes) {
    ::SwfHeader header;
    return ReadSwfSignature(bytes, header);
}

std::optional<SwfFile> ReadSwfFile(std::span<const uint8_t> bytes) {
    ::SwfHeader header;
    if (!ReadSwfSignature(bytes, header)) return std::nullopt;
    std::size_t announced = AnnouncedBody(header.fileLength);
    auto rest = bytes.subspan(kSwfSignatureBytes);

    std::vector<uint8_t> body;
    switch (header.compression) {
    case SwfCompression::None:
        body.assign(rest.begin(), rest.begin() + std::min(rest.size(), limits::kMaxMovieBytes));
        break;
    case SwfCompression::Zlib:
        // A stream cut short still yields the tags it holds; damaged data yields nothing.
        if (InflateBounded(rest, announced, limits::kMaxMovieBytes, body) == InflateStatus::Damaged ||
            body.empty())
            return std::nullopt;
        break;
    case SwfCompression::Lzma:
        if (!UnLzma(rest, header.fileLength, std::min(announced, limits::kMaxMovieBytes), body))
            return std::nullopt;
        break;
    }
    if (!ReadSwfFrameHeader(body, header)) return std::nullopt;

    SwfFile file;
    file.header.version = header.version;
    file.header.fileLength = header.fileLength;
    file.header.frameRect = Rect::Of(header.frameSize);
    file.header.frameRate = header.frameRate;
    file.header.frameCount = header.frameCount;
    file.tagsOffset = header.tagsOffset;
    file.bytes.assign(bytes.begin(), bytes.begin() + kSwfSignatureBytes);
    file.bytes.insert(file.bytes.end(), body.begin(), body.end());
    return file;
}

}  // namespace flash::swf
