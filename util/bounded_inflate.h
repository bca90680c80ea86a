#pragma once
// Inflation of zlib streams from outside input. The output is bounded by the size the
// data announced and by the caller's fixed cap, and room is reserved only for what the
// input can possibly expand to, so a damaged or hostile stream never makes us allocate
// or write more than that. Output that fits in memory at once is inflated with
// libdeflate (about twice zlib's speed); larger data is streamed with zlib.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// How an inflation ended.
enum class InflateStatus {
    Complete,     // the stream ended within the limit
    Full,         // the limit was reached before the stream ended
    Truncated,    // the input ended before the stream did
    Damaged,      // the data is no zlib stream, or its check value is wrong
    ReadFailed,   // the source could not be read
    WriteFailed,  // the sink did not take the output
};

// Output of at most this size, from input of at most this size, is inflated in one
// piece; anything larger is streamed through fixed buffers.
inline constexpr std::uint64_t kWholeInflateLimit = 16u * 1024 * 1024;
// The largest piece of output the streamed form hands to its sink at once.
inline constexpr std::size_t kInflateOutputChunk = 256 * 1024;

// Inflates `stream` into `output`, at most min(announced, cap) bytes. `output` holds
// every byte decoded: the whole stream when Complete, otherwise the part before the
// limit, the end of the input or the damage. Bytes after the end of the stream are
// ignored.
InflateStatus InflateBounded(std::span<const std::uint8_t> stream, std::uint64_t announced, std::uint64_t cap,
                             std::vector<std::uint8_t>& output);

// Fills the front of `buffer` with compressed bytes and gives how many it put there,
// 0 at the end of the input; nothing when reading failed.
using InflateSource = std::function<std::optional<std::size_t>(std::span<std::uint8_t> buffer)>;
// Takes the next piece of output; false when it could not be stored.
using InflateSink = std::function<bool(std::span<const std::uint8_t> bytes)>;

// Inflates the compressed bytes that `read` supplies (at most `inputBytes` of them)
// into `write`, at most `limit` bytes. Small data goes through memory in one piece;
// larger data is streamed, so memory stays bounded by a fixed amount whatever the
// sizes. Only Complete means that the sink received the whole stream; on any other
// outcome it may have received a part of it.
InflateStatus InflateToSink(std::uint64_t inputBytes, const InflateSource& read, const InflateSink& write,
                            std::uint64_t limit);
