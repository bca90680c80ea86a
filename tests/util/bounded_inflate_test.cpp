/*
 * Tests the bounded zlib inflation helpers against one fixed 100000-byte sample and its deflated
 * stream, both built once at namespace scope. InflateBounded is checked as a whole-buffer call:
 * each case pairs a stream, an announced size and a cap with the expected status and output, so
 * the table pins down how each of these ends the run: the announced size, the cap, trailing bytes,
 * a bad check value, a foreign input and an empty input. InflateToSink is driven through
 * RunToSink. Its read and write lambdas share a cursor and the collected output, so the tests can
 * limit piece size, sink room and how far reading succeeds.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "util/bounded_inflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Text-like content that compresses but not to nothing.
Bytes Content(std::size_t size) {
    Bytes bytes(size);
    // A fixed seed makes the bytes, and so kStream, identical on every run. Each step keeps the
    // state's bits from 16 up and picks one of the 13 characters of the string, so the text
    // compresses without collapsing to a single run.
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>("abcdefgh <>/\n"[(state >> 16) % 13]);
    }
    return bytes;
}

Bytes Deflated(const Bytes& data) {
    // compressBound gives the largest size compress2 can produce for this input, so the buffer
    // cannot overflow. compress2 writes the real size back into `size`, and the resize drops the
    // unused tail.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
    packed.resize(size);
    return packed;
}

// count must not exceed data.size(), since the iterator arithmetic is not checked.
Bytes Prefix(const Bytes& data, std::size_t count) { return Bytes(data.begin(), data.begin() + count); }

// A part longer than the whole is rejected first, so std::equal never reads past the end of
// `whole`. An empty part counts as a prefix of anything.
bool IsPrefixOf(const Bytes& part, const Bytes& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// kStream is built from kData during static initialization, which works because kData is declared
// first in the same file.
const Bytes kData = Content(100000);
const Bytes kStream = Deflated(kData);

}  // namespace

TEST(InflateBounded, EndsAsTheDataAndItsAnnouncedSizeSay) {
    // Flipping the lowest bit of the last byte changes the trailing Adler-32 check of the zlib
    // stream while the deflate data still decodes, which is why that case expects the whole kData
    // alongside Damaged.
    Bytes wrongCheck = kStream;
    wrongCheck.back() ^= 0x01;
    Bytes trailing = kStream;
    trailing.insert(trailing.end(), {1, 2, 3});
    struct Case {
        const char* name;
        Bytes stream;
        std::uint64_t announced, cap;
        InflateStatus status;
        Bytes output;
    };
    // When the stream holds more than is allowed, output stops at the smaller of announced and
    // cap: announced 1000 gives a 1000-byte prefix and cap 4096 a 4096-byte prefix, both reported
    // as Full. An announced size above the real one still ends Complete with all 100000 bytes.
    for (const Case& c : std::vector<Case>{
             {"good", kStream, kData.size(), 1u << 20, InflateStatus::Complete, kData},
             {"shorter than announced", kStream, kData.size() + 500, 1u << 20, InflateStatus::Complete,
              kData},
             {"longer than announced", kStream, 1000, 1u << 20, InflateStatus::Full, Prefix(kData, 1000)},
             {"over the cap", kStream, kData.size(), 4096, InflateStatus::Full, Prefix(kData, 4096)},
             {"bytes after the stream", trailing, kData.size(), 1u << 20, InflateStatus::Complete, kData},
             {"wrong check value", wrongCheck, kData.size(), 1u << 20, InflateStatus::Damaged, kData},
             {"no zlib stream",
              Bytes{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'},
              100,
              100,
              InflateStatus::Damaged,
              {}},
             {"no bytes", Bytes{}, 100, 100, InflateStatus::Truncated, {}},
         }) {
        // A fresh vector for each case keeps one case's output out of the next, and c.name labels
        // the failing case.
        Bytes output;
        EXPECT_EQ(InflateBounded(c.stream, c.announced, c.cap, output), c.status) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
    }
}

TEST(InflateBounded, AStreamCutShortKeepsWhatItHolds) {
    Bytes output;
    // Half of the compressed bytes must yield more than 25000 bytes, and every one of them must
    // match the start of kData.
    Bytes half = Prefix(kStream, kStream.size() / 2);
    EXPECT_EQ(InflateBounded(half, kData.size(), 1u << 20, output), InflateStatus::Truncated);
    EXPECT_GT(output.size(), kData.size() / 4);
    EXPECT_TRUE(IsPrefixOf(output, kData));
}

TEST(InflateBounded, ReservesNoMoreThanTheInputCanExpandTo) {
    // With announced size and cap both at 0xFFFFFFFF, a capacity under 1 MiB shows that the
    // reservation follows what a one-byte stream can expand to, not the announced size.
    Bytes tiny = Deflated(Bytes{'x'});
    Bytes output;
    EXPECT_EQ(InflateBounded(tiny, 0xFFFFFFFFu, 0xFFFFFFFFu, output), InflateStatus::Complete);
    EXPECT_EQ(output, Bytes{'x'});
    EXPECT_LT(output.capacity(), 1u << 20);
}

namespace {

// Result of one RunToSink call: the returned status, every byte the sink accepted in order, and
// the largest single accepted write.
struct SinkRun {
    InflateStatus status;
    Bytes written;
    std::size_t largestPiece = 0;
};

// Feeds `stream` in pieces of at most `readPiece` bytes; the sink refuses to take more
// than `sinkRoom` bytes, and reading fails after `readable` bytes.
SinkRun RunToSink(const Bytes& stream, std::uint64_t inputBytes, std::uint64_t limit, std::size_t readPiece,
                  std::size_t sinkRoom = SIZE_MAX, std::size_t readable = SIZE_MAX) {
    SinkRun run{};
    std::size_t at = 0;
    // Returns nullopt once `readable` bytes have been handed out, standing in for a read error.
    // Otherwise it copies the smallest of the buffer size, readPiece and what is left, so it
    // returns 0 at the end of the stream.
    auto read = [&](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
        if (at >= readable) return std::nullopt;
        std::size_t take = std::min({buffer.size(), readPiece, stream.size() - at});
        std::copy_n(stream.begin() + at, take, buffer.begin());
        at += take;
        return take;
    };
    auto write = [&](std::span<const std::uint8_t> bytes) {
        // A write that would push the total past sinkRoom is refused whole and nothing of it is
        // stored, so `written` never exceeds sinkRoom. largestPiece counts only accepted writes.
        if (run.written.size() + bytes.size() > sinkRoom) return false;
        run.largestPiece = std::max(run.largestPiece, bytes.size());
        run.written.insert(run.written.end(), bytes.begin(), bytes.end());
        return true;
    };
    // inputBytes is passed through unchanged and need not equal stream.size(); the last test
    // passes kWholeInflateLimit + 1 for a much shorter stream.
    run.status = InflateToSink(inputBytes, read, write, limit);
    return run;
}

}  // namespace

TEST(InflateToSink, SmallAndLargeDataEndTheSameWay) {
    // Flipping every bit of the middle byte may surface as a bad block or as a bad check value, so
    // for `damaged` only "not Complete" is asserted.
    Bytes truncated = Prefix(kStream, kStream.size() / 2);
    Bytes damaged = kStream;
    damaged[kStream.size() / 2] ^= 0xFF;
    // A limit above the one-piece size makes the data go the streamed way.
    for (std::uint64_t roomy : {std::uint64_t(1) << 20, kWholeInflateLimit * 4}) {
        SCOPED_TRACE(roomy);
        EXPECT_EQ(RunToSink(kStream, kStream.size(), roomy, 1000).written, kData);
        EXPECT_EQ(RunToSink(kStream, kStream.size(), roomy, 1000).status, InflateStatus::Complete);
        EXPECT_EQ(RunToSink(truncated, truncated.size(), roomy, 1000).status, InflateStatus::Truncated);
        EXPECT_NE(RunToSink(damaged, damaged.size(), roomy, 1000).status, InflateStatus::Complete);
        // A sink room of 5000 bytes is far below the 100000 bytes of output, so a write is refused
        // (WriteFailed). A readable count of 3000 stops reading partway through the stream
        // (ReadFailed).
        EXPECT_EQ(RunToSink(kStream, kStream.size(), roomy, 1000, 5000).status, InflateStatus::WriteFailed);
        EXPECT_EQ(RunToSink(kStream, kStream.size(), roomy, 1000, SIZE_MAX, 3000).status,
                  InflateStatus::ReadFailed);
    }
    // A limit one byte short of the data ends Full. The second call announces more than
    // kWholeInflateLimit of input with the same limit and must end the same way.
    EXPECT_EQ(RunToSink(kStream, kStream.size(), kData.size() - 1, 1000).status, InflateStatus::Full);
    EXPECT_EQ(RunToSink(kStream, kWholeInflateLimit + 1, kData.size() - 1, 1000).status, InflateStatus::Full);
}

TEST(InflateToSink, LargeDataIsStreamedInFixedPieces) {
    // Three chunks plus 123 bytes leaves a partial last piece, and every write must still be at
    // most kInflateOutputChunk. A limit exactly equal to the data size is enough for Complete.
    Bytes big = Content(3 * kInflateOutputChunk + 123);
    Bytes stream = Deflated(big);
    SinkRun run = RunToSink(stream, kWholeInflateLimit + 1, big.size(), 4096);
    EXPECT_EQ(run.status, InflateStatus::Complete);
    EXPECT_EQ(run.written, big);
    EXPECT_LE(run.largestPiece, kInflateOutputChunk);
}
