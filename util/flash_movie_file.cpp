#include "util/flash_movie_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <vector>

#include "util/bounded_inflate.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kHeaderBytes = 100;
constexpr std::size_t kSignatureBytes = 8;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

bool CopyRest(std::FILE* from, std::FILE* to) {
    std::vector<unsigned char> buffer(kChunk);
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
        if (got > 0 && std::fwrite(buffer.data(), 1, got, to) != got) return false;
        if (got < buffer.size()) return !std::ferror(from);
    }
}

// The bytes from the position of `file` to its end; the most there can be when
// that cannot be told.
std::uint64_t BytesLeft(std::FILE* file) {
    struct stat info {};
    long at = std::ftell(file);
    if (at < 0 || fstat(fileno(file), &info) != 0 || info.st_size < at) return UINT64_MAX;
    return static_cast<std::uint64_t>(info.st_size - at);
}

// Inflates the zlib stream that follows the header into `to`, writing no more than
// `limit` bytes. Succeeds when the stream ends within that limit.
bool InflateInto(std::FILE* from, std::FILE* to, std::uint64_t limit) {
    auto read = [&](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), from);
        if (got == 0 && std::ferror(from)) return std::nullopt;
        return got;
    };
    auto write = [&](std::span<const std::uint8_t> bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size();
    };
    return InflateToSink(BytesLeft(from), read, write, limit) == InflateStatus::Complete;
}

std::uint32_t LittleEndian32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads most-significant-bit-first bit fields.
class BitReader {
public:
    BitReader(const unsigned char* bytes, std::size_t count) : bytes_(bytes), count_(count) {}
    std::uint32_t Unsigned(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++bit_) {
            std::size_t byte = bit_ / 8;
            int set = byte < count_ ? (bytes_[byte] >> (7 - bit_ % 8)) & 1 : 0;
            value = (value << 1) | static_cast<std::uint32_t>(set);
        }
        return value;
    }
    std::int32_t Signed(int bits) {
        if (bits == 0) return 0;
        std::uint32_t value = Unsigned(bits);
        if (bits < 32 && (value & (1u << (bits - 1)))) value |= ~((1u << bits) - 1);
        return static_cast<std::int32_t>(value);
    }
    std::size_t NextByte() const { return (bit_ + 7) / 8; }

private:
    const unsigned char* bytes_;
    std::size_t count_;
    std::size_t bit_ = 0;
};

}  // namespace

bool DecompressFlashMovie(const std::string& source, const std::string& destination) {
    File in = Open(source, "rb");
    if (!in) {
        std::remove(destination.c_str());
        return false;
    }
    unsigned char header[kSignatureBytes] = {};
    std::size_t headerBytes = std::fread(header, 1, sizeof header, in.get());
    File out = Open(destination, "wb");
    if (!out) {
        std::remove(destination.c_str());
        return false;
    }
    bool compressed = headerBytes == kSignatureBytes && std::memcmp(header, "CWS", 3) == 0;
    bool ok = false;
    if (compressed) {
        std::uint32_t total = LittleEndian32(header + 4);
        header[0] = 'F';
        ok = total >= kSignatureBytes && std::fwrite(header, 1, sizeof header, out.get()) == sizeof header &&
             InflateInto(in.get(), out.get(), total - kSignatureBytes);
        if (!ok) {
            // Data that does not decompress is copied as it is.
            out = Open(destination, "wb");
            ok = out && std::fseek(in.get(), 0, SEEK_SET) == 0 && CopyRest(in.get(), out.get());
        }
    } else {
        ok = std::fseek(in.get(), 0, SEEK_SET) == 0 && CopyRest(in.get(), out.get());
    }
    if (out && std::fclose(out.release()) != 0) ok = false;
    if (!ok) std::remove(destination.c_str());
    return ok;
}

void ParseFlashMovieHeader(const unsigned char* bytes, std::size_t count, double& frameRate,
                           int& frameCount, int& width, int& height) {
    unsigned char header[kHeaderBytes] = {};
    if (count > 0) std::memcpy(header, bytes, std::min(count, kHeaderBytes));
    BitReader bits(header + kSignatureBytes, kHeaderBytes - kSignatureBytes);
    int fieldBits = static_cast<int>(bits.Unsigned(5));
    std::int64_t xMin = bits.Signed(fieldBits), xMax = bits.Signed(fieldBits);
    std::int64_t yMin = bits.Signed(fieldBits), yMax = bits.Signed(fieldBits);
    const unsigned char* after = header + kSignatureBytes + bits.NextByte();
    unsigned rate = after[0] | (after[1] << 8);
    unsigned frames = after[2] | (after[3] << 8);
    // Twentieths of a pixel to whole pixels.
    width = static_cast<int>(static_cast<double>(std::llabs(xMax - xMin)) * 0.05);
    height = static_cast<int>(static_cast<double>(std::llabs(yMax - yMin)) * 0.05);
    frameRate = rate / 256.0;
    frameCount = static_cast<int>(frames);
}

bool ReadFlashMovieHeader(const std::string& movie, const std::string& folder, double& frameRate,
                          int& frameCount, int& width, int& height) {
    std::string temp = folder + "/temp.swf";
    if (!DecompressFlashMovie(movie, temp)) return false;
    unsigned char header[kHeaderBytes] = {};
    std::size_t got = 0;
    if (File in = Open(temp, "rb")) got = std::fread(header, 1, sizeof header, in.get());
    std::remove(temp.c_str());
    if (got == 0) return false;
    ParseFlashMovieHeader(header, got, frameRate, frameCount, width, height);
    return true;
}
