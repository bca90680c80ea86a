#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes the archive encoding read by ArchiveReader (see there). Strings are written
// in their shortest prefix form and never in the 16-bit form.
//
// Like the reader, the writer has a sticky failure state: a write that fails (disk
// full, file not creatable) fails the writer, and the caller checks once, normally
// through Close():
//
//     ArchiveWriter out(path);
//     out.Int32(1);
//     out.String(name);
//     if (!out.Close()) return false;
class ArchiveWriter {
public:
    // Appends to a byte vector in memory.
    explicit ArchiveWriter(std::vector<std::uint8_t>& bytes);
    // Creates or overwrites a file. A file that cannot be created gives a writer that
    // is failed from the start.
    explicit ArchiveWriter(const std::string& path);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    explicit operator bool() const { return !failed_; }
    bool Failed() const { return failed_; }
    // Bytes written so far.
    std::uint64_t Position() const { return position_; }

    void Int32(std::int32_t value);
    void Real32(float value);
    // Seconds since 1970-01-01 00:00 UTC as a signed 32-bit count; values outside
    // that range are clamped to its ends.
    void TimeStamp(std::int64_t seconds);
    void Word(std::uint16_t value);
    void Byte(std::uint8_t value);

    // A UTF-8 text, written in Windows-1252 (characters 1252 cannot hold become "?",
    // see Utf8ToAnsi).
    void String(std::string_view utf8);
    // 8-bit bytes written exactly as given.
    void RawString(std::string_view bytes);

    // A byte block: count prefix, then the data.
    void Block(std::span<const std::uint8_t> data);
    // Only the count prefix; the caller writes the data with Write.
    void BlockCount(std::uint64_t count);
    void Write(std::span<const std::uint8_t> data);

    // Marks the output as failed (for a caller whose data could not be produced).
    void Fail() { failed_ = true; }

    // Writes out what is buffered and closes a file; true when every write succeeded.
    bool Close();

private:
    void Put(const void* data, std::size_t count);

    std::vector<std::uint8_t>* memory_ = nullptr;
    std::FILE* file_ = nullptr;
    std::uint64_t position_ = 0;
    bool failed_ = false;
};
