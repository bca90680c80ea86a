#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Reads the archive encoding that every structured file of the system uses: little-
// endian numbers, length-prefixed 8-bit strings and count-prefixed byte blocks, with
// no alignment and no separators.
//
// The reader has a sticky failure state. A read that runs past the end of the data,
// or a string or block whose announced length exceeds the bytes left, puts the
// reader into the failed state; that read and every later one return zero/empty
// values, so a run of reads is checked once:
//
//     ArchiveReader in(path);
//     int version = in.Int32();
//     std::string folder = in.String();
//     if (!in) return false;   // ran out of bytes somewhere above: a damaged file
//
// Announced lengths are compared with the bytes left before anything is allocated,
// so a damaged length can never cause a large allocation.
class ArchiveReader {
public:
    // Reads the bytes in memory; the caller keeps them alive while the reader lives.
    explicit ArchiveReader(std::span<const std::uint8_t> bytes);
    // Reads a whole file through a 4096-byte buffer. A file that cannot be opened
    // gives a reader that is failed from the start.
    explicit ArchiveReader(const std::string& path);
    // Reads `length` bytes of a file starting at `offset` (a container inside a
    // program file). A range that does not lie inside the file fails at once.
    ArchiveReader(const std::string& path, std::uint64_t offset, std::uint64_t length);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    explicit operator bool() const { return !failed_; }
    bool Failed() const { return failed_; }
    // Bytes not yet read (0 once failed).
    std::uint64_t Remaining() const { return failed_ ? 0 : end_ - position_; }
    // Bytes read so far from the start of the data.
    std::uint64_t Position() const { return position_ - begin_; }

    std::int32_t Int32();
    float Real32();
    // Seconds since 1970-01-01 00:00 UTC, stored as a signed 32-bit count.
    std::int64_t TimeStamp();
    std::uint16_t Word();
    std::uint8_t Byte();

    // A string, converted to UTF-8: 8-bit texts from Windows-1252, the 16-bit form
    // from UTF-16.
    std::string String();
    // A string exactly as stored: the 8-bit bytes unconverted (the 16-bit form is
    // still converted to UTF-8, since it has no 8-bit bytes).
    std::string RawString();

    // A whole byte block.
    std::vector<std::uint8_t> Block();
    // Only the count prefix of a byte block; the data follows and is read with
    // Read or Skip. The count is checked against the bytes left (0 when it fails).
    std::uint64_t BlockCount();

    // Raw bytes: fills `into` completely or fails.
    bool Read(std::span<std::uint8_t> into);
    std::vector<std::uint8_t> Bytes(std::uint64_t count);
    bool Skip(std::uint64_t count);

    // Marks the data as damaged (for a caller that finds a bad value).
    void Fail() { failed_ = true; }

private:
    struct FileSource;

    // Reads the length prefix of a string; `wide` tells whether the 16-bit form
    // was announced.
    std::uint64_t StringLength(bool& wide);
    std::uint64_t PlainLength(std::uint8_t first);
    // The stored bytes of a string (UTF-16LE when `wide`).
    std::string StringBytes(bool& wide);
    // Checks that `count` more bytes are there; fails otherwise.
    bool Expect(std::uint64_t count);
    bool Fill(std::uint8_t* into, std::size_t count);

    std::span<const std::uint8_t> memory_;
    std::unique_ptr<FileSource> file_;
    std::uint64_t begin_ = 0;     // offset of the data's first byte
    std::uint64_t position_ = 0;  // offset of the next byte to read
    std::uint64_t end_ = 0;       // offset just after the data's last byte
    bool failed_ = false;
};
