#include "util/bounded_inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

// A deflate stream cannot expand its input by more than about 1032:1, so no more
// output than this ever needs room, whatever size the data announces.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kStreamHeaderAllowance = 64;
constexpr std::size_t kInputChunk = 64 * 1024;
// zlib counts its buffers in 32-bit units; larger spans are handed over in pieces.
constexpr std::size_t kZlibPiece = std::size_t(1) << 30;

std::uint64_t ExpansionBound(std::size_t inputBytes) {
    return std::uint64_t(inputBytes) * kMaxInflateRatio + kStreamHeaderAllowance;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The fast way, for a whole stream that ends within `room` bytes.
bool InflateWithLibdeflate(std::span<const std::uint8_t> stream, std::uint64_t room,
                           std::vector<std::uint8_t>& output) {
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    // libdeflate wants a buffer to point at even when there is no room.
    output.assign(std::max<std::uint64_t>(room, 1), 0);
    std::size_t consumed = 0, produced = 0;
    libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(),
                                                             output.data(), room, &consumed, &produced);
    if (result != LIBDEFLATE_SUCCESS) return false;
    output.resize(produced);
    return true;
}

// An inflating zlib stream, ended on every path.
class ZlibInflater {
public:
    ZlibInflater() { ready_ = inflateInit(&z_) == Z_OK; }
    ~ZlibInflater() {
        if (ready_) inflateEnd(&z_);
    }
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    bool Ready() const { return ready_; }
    z_stream& Stream() { return z_; }

private:
    z_stream z_{};
    bool ready_ = false;
};

// The careful way: decodes as far as the data allows into `room` bytes, so that a
// stream that is cut short or runs past the limit still yields its front part.
InflateStatus InflateWithZlib(std::span<const std::uint8_t> stream, std::uint64_t room,
                              std::vector<std::uint8_t>& output) {
    output.assign(std::max<std::uint64_t>(room, 1), 0);
    ZlibInflater inflater;
    if (!inflater.Ready()) {
        output.clear();
        return InflateStatus::Damaged;
    }
    z_stream& z = inflater.Stream();
    z.next_out = output.data();
    std::size_t inputGiven = 0, outputGiven = 0;
    InflateStatus status = InflateStatus::Damaged;
    for (;;) {
        if (z.avail_in == 0 && inputGiven < stream.size()) {
            std::size_t piece = std::min(stream.size() - inputGiven, kZlibPiece);
            z.next_in = const_cast<Bytef*>(stream.data() + inputGiven);
            z.avail_in = uInt(piece);
            inputGiven += piece;
        }
        if (z.avail_out == 0 && outputGiven < room) {
            std::size_t piece = std::min<std::uint64_t>(room - outputGiven, kZlibPiece);
            z.next_out = output.data() + outputGiven;
            z.avail_out = uInt(piece);
            outputGiven += piece;
        }
        int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            status = InflateStatus::Complete;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        if (z.avail_out == 0 && outputGiven == room) {
            status = InflateStatus::Full;
            break;
        }
        // With its output space used up, zlib may hold more output that needs no input.
        if (z.avail_out != 0 && z.avail_in == 0 && inputGiven == stream.size()) {
            status = InflateStatus::Truncated;
            break;
        }
    }
    output.resize(outputGiven - z.avail_out);
    return status;
}

// Reads up to `count` bytes from `read`; nothing when reading failed.
std::optional<std::vector<std::uint8_t>> ReadWhole(const InflateSource& read, std::uint64_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    while (got < bytes.size()) {
        std::optional<std::size_t> piece = read(std::span(bytes).subspan(got));
        if (!piece) return std::nullopt;
        if (*piece == 0) break;
        got += *piece;
    }
    bytes.resize(got);
    return bytes;
}

InflateStatus InflateWhole(std::uint64_t inputBytes, const InflateSource& read, const InflateSink& write,
                           std::uint64_t limit) {
    std::optional<std::vector<std::uint8_t>> stream = ReadWhole(read, inputBytes);
    if (!stream) return InflateStatus::ReadFailed;
    std::vector<std::uint8_t> output;
    InflateStatus status = InflateBounded(*stream, limit, limit, output);
    if (status != InflateStatus::Complete) return status;
    *stream = {};
    return write(output) ? InflateStatus::Complete : InflateStatus::WriteFailed;
}

InflateStatus InflateStreamed(const InflateSource& read, const InflateSink& write, std::uint64_t limit) {
    ZlibInflater inflater;
    if (!inflater.Ready()) return InflateStatus::Damaged;
    z_stream& z = inflater.Stream();
    std::vector<std::uint8_t> input(kInputChunk), output(kInflateOutputChunk);
    std::uint64_t produced = 0;
    bool needInput = true;
    for (;;) {
        if (z.avail_in == 0 && needInput) {
            std::optional<std::size_t> got = read(input);
            if (!got) return InflateStatus::ReadFailed;
            if (*got == 0) return InflateStatus::Truncated;
            z.next_in = input.data();
            z.avail_in = uInt(*got);
        }
        z.next_out = output.data();
        z.avail_out = uInt(output.size());
        int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return InflateStatus::Damaged;
        std::size_t piece = output.size() - z.avail_out;
        produced += piece;
        if (produced > limit) return InflateStatus::Full;
        if (!write(std::span(output.data(), piece))) return InflateStatus::WriteFailed;
        if (rc == Z_STREAM_END) return InflateStatus::Complete;
        // A filled buffer may hide more output that needs no more input; Z_BUF_ERROR
        // says that nothing could be done without it.
        needInput = rc == Z_BUF_ERROR || z.avail_out != 0;
    }
}

}  // namespace

InflateStatus InflateBounded(std::span<const std::uint8_t> stream, std::uint64_t announced, std::uint64_t cap,
                             std::vector<std::uint8_t>& output) {
    std::uint64_t room = std::min({announced, cap, ExpansionBound(stream.size())});
    if (InflateWithLibdeflate(stream, room, output)) return InflateStatus::Complete;
    // libdeflate gives all or nothing; zlib tells how far the data got and keeps that part.
    return InflateWithZlib(stream, room, output);
}

InflateStatus InflateToSink(std::uint64_t inputBytes, const InflateSource& read, const InflateSink& write,
                            std::uint64_t limit) {
    if (inputBytes <= kWholeInflateLimit && limit <= kWholeInflateLimit)
        return InflateWhole(inputBytes, read, write, limit);
    return InflateStreamed(read, write, limit);
}
