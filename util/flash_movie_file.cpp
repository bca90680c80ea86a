/*
 * Turns a SWF movie into an uncompressed copy and reads its stage size, frame rate and frame
 * count. DecompressFlashMovie reads the signature. For a zlib movie, it writes the signature back
 * with 'F' as the first byte and streams the rest through InflateToSink, bounded by the announced
 * length minus the signature; any failure falls back to a plain copy from the start.
 * ReadFlashMovieHeader runs that conversion into a scratch file and passes the first 100 bytes to
 * ParseFlashMovieHeader.
 */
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
#include "util/swf_header.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kHeaderBytes = 100;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

// A failed write stops the copy. A short read ends the loop, and the copy succeeds only when that
// short read came from end of file rather than a read error.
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
        // Zero bytes with the error flag set is a read failure; zero bytes without it is end of
        // input.
        if (got == 0 && std::ferror(from)) return std::nullopt;
        return got;
    };
    auto write = [&](std::span<const std::uint8_t> bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size();
    };
    // Full, Truncated or Damaged all return false, which makes the caller fall back to copying.
    return InflateToSink(BytesLeft(from), read, write, limit) == InflateStatus::Complete;
}

}  // namespace

bool DecompressFlashMovie(const std::string& source, const std::string& destination) {
    File in = Open(source, "rb");
    if (!in) {
        std::remove(destination.c_str());
        return false;
    }
    unsigned char header[kSwfSignatureBytes] = {};
    std::size_t headerBytes = std::fread(header, 1, sizeof header, in.get());
    // The destination is opened only after the source has opened, and it is removed on either
    // failure.
    File out = Open(destination, "wb");
    if (!out) {
        std::remove(destination.c_str());
        return false;
    }
    SwfHeader signature;
    bool compressed = ReadSwfSignature(std::span(header, headerBytes), signature) &&
                      signature.compression == SwfCompression::Zlib;
    bool ok = false;
    if (compressed) {
        std::uint32_t total = signature.fileLength;
        // Only the first byte changes, so the signature now announces an uncompressed movie and
        // keeps its announced length.
        header[0] = 'F';
        // A total below the signature size would make the subtraction wrap, so it is sent to the
        // fallback copy instead.
        ok = total >= kSwfSignatureBytes &&
             std::fwrite(header, 1, sizeof header, out.get()) == sizeof header &&
             InflateInto(in.get(), out.get(), total - kSwfSignatureBytes);
        if (!ok) {
            // Data that does not decompress is copied as it is.
            out = Open(destination, "wb");
            ok = out && std::fseek(in.get(), 0, SEEK_SET) == 0 && CopyRest(in.get(), out.get());
        }
    } else {
        ok = std::fseek(in.get(), 0, SEEK_SET) == 0 && CopyRest(in.get(), out.get());
    }
    // release hands the handle over so that fclose's result can be checked; a failed close counts
    // as failure.
    if (out && std::fclose(out.release()) != 0) ok = false;
    if (!ok) std::remove(destination.c_str());
    return ok;
}

void ParseFlashMovieHeader(const unsigned char* bytes, std::size_t count, double& frameRate, int& frameCount,
                           int& width, int& height) {
    unsigned char header[kHeaderBytes] = {};
    if (count > 0) std::memcpy(header, bytes, std::min(count, kHeaderBytes));
    // The zeros after a short header read as a header too, so reading cannot fail here.
    SwfHeader movie;
    ReadSwfFrameHeader(std::span(header).subspan(kSwfSignatureBytes), movie);
    const SwfRect& stage = movie.frameSize;
    // Twentieths of a pixel to whole pixels.
    width = static_cast<int>(static_cast<double>(std::llabs(std::int64_t(stage.xMax) - stage.xMin)) * 0.05);
    height = static_cast<int>(static_cast<double>(std::llabs(std::int64_t(stage.yMax) - stage.yMin)) * 0.05);
    frameRate = movie.frameRate;
    frameCount = movie.frameCount;
}

bool ReadFlashMovieHeader(const std::string& movie, const std::string& folder, double& frameRate,
                          int& frameCount, int& width, int& height) {
    std::string temp = folder + "/temp.swf";
    // Decompressing first lets compressed and uncompressed movies be parsed the same way.
    if (!DecompressFlashMovie(movie, temp)) return false;
    unsigned char header[kHeaderBytes] = {};
    std::size_t got = 0;
    if (File in = Open(temp, "rb")) got = std::fread(header, 1, sizeof header, in.get());
    std::remove(temp.c_str());
    if (got == 0) return false;
    ParseFlashMovieHeader(header, got, frameRate, frameCount, width, height);
    return true;
}
