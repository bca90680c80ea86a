/*
 * Tests the Flash movie helpers on files built in memory. MovieBytes writes an uncompressed movie.
 * Compressed keeps its first eight bytes, changes the signature's first letter to 'C' and
 * zlib-compresses everything after them. DecompressFlashMovie must turn a compressed movie into
 * the uncompressed one and copy any other input unchanged, even input that fails to decompress.
 * ReadFlashMovieHeader must read stage size, frame rate and frame count from either form without
 * leaving a temp.swf behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

#include "tests/support/temp_dir.h"
#include "util/file_tests.h"
#include "util/flash_movie_file.h"

namespace {

// An uncompressed movie header: signature, version, total length, stage rectangle (in
// twips), frame rate (8.8) and frame count, followed by `body`.
std::string MovieBytes(int widthPixels, int heightPixels, double frameRate, int frameCount,
                       const std::string& body = std::string(40, '\0')) {
    // The rectangle is a bit field packed most significant bit first: a 5-bit field width, then
    // four fields of that width. At 16 bits that is 5 + 4×16 = 69 bits, padded to 9 bytes.
    std::vector<bool> bits;
    auto put = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
    };
    const int fieldBits = 16;
    put(fieldBits, 5);
    put(0, fieldBits);
    // 20 twips per pixel, so 550 pixels is written as 11000.
    put(static_cast<std::uint32_t>(widthPixels * 20), fieldBits);
    put(0, fieldBits);
    put(static_cast<std::uint32_t>(heightPixels * 20), fieldBits);
    // Rounds up to whole bytes, and the unused low bits of the last byte stay zero.
    std::string rect((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) rect[i / 8] = static_cast<char>(rect[i / 8] | (0x80 >> (i % 8)));
    // In 8.8 fixed point, 12 frames per second becomes 3072 and 29.5 becomes 7552, stored low byte
    // first like the frame count.
    auto rate = static_cast<unsigned>(frameRate * 256);
    std::string rest = rect;
    rest += static_cast<char>(rate & 0xFF);
    rest += static_cast<char>(rate >> 8);
    rest += static_cast<char>(frameCount & 0xFF);
    rest += static_cast<char>(frameCount >> 8);
    rest += body;
    // The 8 covers signature, version and the four length bytes, so `total` is the whole file
    // length, written little-endian.
    std::uint32_t total = static_cast<std::uint32_t>(8 + rest.size());
    std::string movie = "FWS";
    movie += '\x06';
    for (int i = 0; i < 4; ++i) movie += static_cast<char>((total >> (8 * i)) & 0xFF);
    return movie + rest;
}

std::string Compressed(const std::string& movie) {
    // The length field in the kept header still gives the uncompressed total.
    std::string body = movie.substr(8);
    uLongf size = compressBound(body.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
             body.size());
    packed.resize(size);
    std::string header = movie.substr(0, 8);
    header[0] = 'C';
    return header + packed;
}

}  // namespace

TEST(DecompressFlashMovie, CompressedMovieBecomesUncompressed) {
    TempDir dir;
    // 100000 repeated bytes make the compressed file far smaller than the movie.
    std::string movie = MovieBytes(550, 400, 12, 30, std::string(100000, 'q'));
    WriteFileBytes(dir / "c.swf", Compressed(movie));
    ASSERT_TRUE(DecompressFlashMovie(dir / "c.swf", dir / "out.swf"));
    EXPECT_EQ(ReadFileBytes(dir / "out.swf"), movie);
}

TEST(DecompressFlashMovie, UncompressedMovieAndOtherFilesAreCopied) {
    TempDir dir;
    // An uncompressed movie, a non-movie and an empty file must all come through unchanged.
    for (const std::string& bytes : {MovieBytes(10, 10, 1, 1), std::string("GIF89a..."), std::string()}) {
        WriteFileBytes(dir / "in.bin", bytes);
        ASSERT_TRUE(DecompressFlashMovie(dir / "in.bin", dir / "out.bin"));
        EXPECT_EQ(ReadFileBytes(dir / "out.bin"), bytes);
    }
}

TEST(DecompressFlashMovie, DataThatDoesNotDecompressIsCopiedUnchanged) {
    TempDir dir;
    std::string movie = MovieBytes(100, 100, 24, 5, std::string(5000, 'z'));
    std::string damaged = Compressed(movie);
    // Half of the compressed file cuts the zlib stream short.
    std::string truncated = damaged.substr(0, damaged.size() / 2);
    std::string oversized = damaged;
    oversized[4] = 20;  // announces fewer bytes than the stream holds
    oversized[5] = oversized[6] = oversized[7] = 0;
    // Each bad input still returns true and is copied exactly as it was.
    for (const std::string& bytes : {truncated, oversized, std::string("CWS\x06garbage-garbage")}) {
        WriteFileBytes(dir / "bad.swf", bytes);
        ASSERT_TRUE(DecompressFlashMovie(dir / "bad.swf", dir / "out.swf"));
        EXPECT_EQ(ReadFileBytes(dir / "out.swf"), bytes);
    }
}

TEST(DecompressFlashMovie, MissingSourceFailsAndRemovesTheDestination) {
    TempDir dir;
    // A stale destination is deleted when the source cannot be read.
    WriteFileBytes(dir / "out.swf", "old");
    EXPECT_FALSE(DecompressFlashMovie(dir / "missing.swf", dir / "out.swf"));
    EXPECT_FALSE(FileExists(dir / "out.swf"));
}

TEST(ReadFlashMovieHeader, ReportsStageRateAndFrames) {
    TempDir dir;
    struct Case {
        std::string bytes;
        int width, height, frames;
        double rate;
    };
    for (const auto& c : std::vector<Case>{
             {MovieBytes(550, 400, 12, 30), 550, 400, 30, 12.0},
             {Compressed(MovieBytes(800, 600, 29.5, 1000)), 800, 600, 1000, 29.5},
         }) {
        WriteFileBytes(dir / "m.swf", c.bytes);
        double rate = 0;
        int frames = 0, width = 0, height = 0;
        // The second argument names a folder, and afterwards no temp.swf may be left in it, in the
        // compressed case as well.
        ASSERT_TRUE(ReadFlashMovieHeader(dir / "m.swf", dir.Path().string(), rate, frames, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(frames, c.frames);
        EXPECT_DOUBLE_EQ(rate, c.rate);
        EXPECT_FALSE(FileExists(dir / "temp.swf"));
    }
}

TEST(ReadFlashMovieHeader, ShortFileCountsMissingBytesAsZeroAndEmptyFileFails) {
    TempDir dir;
    // With an empty body the file ends right after the frame count, so cutting two bytes removes
    // exactly that count.
    std::string movie = MovieBytes(550, 400, 12, 30, "");
    WriteFileBytes(dir / "short.swf", movie.substr(0, movie.size() - 2));  // frame count cut off
    double rate = 0;
    int frames = -1, width = 0, height = 0;
    ASSERT_TRUE(ReadFlashMovieHeader(dir / "short.swf", dir.Path().string(), rate, frames, width, height));
    EXPECT_EQ(width, 550);
    // The missing count bytes read as zero, while the rectangle before them is still reported.
    EXPECT_EQ(frames, 0);

    WriteFileBytes(dir / "empty.swf", "");
    EXPECT_FALSE(ReadFlashMovieHeader(dir / "empty.swf", dir.Path().string(), rate, frames, width, height));
    EXPECT_FALSE(ReadFlashMovieHeader(dir / "missing.swf", dir.Path().string(), rate, frames, width, height));
}
