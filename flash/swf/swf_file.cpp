#include "flash/swf/swf_file.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>

#include "flash/limits.h"
#include "util/bounded_inflate.h"

namespace flash::swf {
namespace {

constexpr std::size_t kSignatureBytes = 8;  // "FWS", version, file length
constexpr std::size_t kLzmaPropsBytes = 5;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The body's expected size: the announced length, capped.
std::size_t BodyCapacity(uint32_t fileLength) {
    std::size_t announced = fileLength > kSignatureBytes ? fileLength - kSignatureBytes : 0;
    return std::min(announced, limits::kMaxMovieBytes);
}

bool UnLzma(std::span<const uint8_t> in, uint32_t fileLength, std::size_t capacity,
            std::vector<uint8_t>& out) {
    // ZWS: compressed length (4), LZMA properties (5), raw LZMA data. liblzma's
    // "alone" decoder wants properties plus a 64-bit uncompressed size in front.
    if (in.size() < 4 + kLzmaPropsBytes) return false;
    std::vector<uint8_t> alone;
    alone.reserve(in.size() + 8);
    alone.insert(alone.end(), in.begin() + 4, in.begin() + 4 + kLzmaPropsBytes);
    uint64_t size = fileLength > kSignatureBytes ? fileLength - kSignatureBytes : 0;
    for (int i = 0; i < 8; ++i) alone.push_back(uint8_t(size >> (8 * i)));
    alone.insert(alone.end(), in.begin() + 4 + kLzmaPropsBytes, in.end());

    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, 256u * 1024 * 1024) != LZMA_OK) return false;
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

bool LooksLikeSwf(std::span<const uint8_t> bytes) {
    if (bytes.size() < kSignatureBytes) return false;
    return (bytes[0] == 'F' || bytes[0] == 'C' || bytes[0] == 'Z') && bytes[1] == 'W' && bytes[2] == 'S';
}

std::optional<SwfFile> ReadSwfFile(std::span<const uint8_t> bytes) {
    if (!LooksLikeSwf(bytes)) return std::nullopt;
    SwfFile file;
    file.header.version = bytes[3];
    file.header.fileLength = Le32(bytes.data() + 4);
    std::size_t capacity = BodyCapacity(file.header.fileLength);
    auto rest = bytes.subspan(kSignatureBytes);

    std::vector<uint8_t> body;
    if (bytes[0] == 'F') {
        body.assign(rest.begin(), rest.begin() + std::min(rest.size(), limits::kMaxMovieBytes));
    } else if (bytes[0] == 'C') {
        // A stream cut short still yields the tags it holds; damaged data yields nothing.
        if (InflateBounded(rest, capacity, limits::kMaxMovieBytes, body) == InflateStatus::Damaged ||
            body.empty())
            return std::nullopt;
    } else {
        if (!UnLzma(rest, file.header.fileLength, capacity, body)) return std::nullopt;
    }

    file.bytes.assign(bytes.begin(), bytes.begin() + kSignatureBytes);
    file.bytes.insert(file.bytes.end(), body.begin(), body.end());

    SwfReader in(std::span(file.bytes).subspan(kSignatureBytes));
    file.header.frameRect = ReadRect(in);
    file.header.frameRate = in.U16() / 256.0;
    file.header.frameCount = in.U16();
    if (!in) return std::nullopt;
    file.tagsOffset = kSignatureBytes + in.Position();
    return file;
}

}  // namespace flash::swf
