/*
 * Writes the encoding that ArchiveReader reads, either appending to a caller's vector or through a
 * file with a 64 KiB buffer. Every write goes through Put, which does nothing once a write has
 * failed, so a caller checks once at Close.
 */
#include "payload/archive_writer.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "util/code_page.h"

namespace {
constexpr std::size_t kFileBufferSize = 64 * 1024;
}

ArchiveWriter::ArchiveWriter(std::vector<std::uint8_t>& bytes) : memory_(&bytes) {}

ArchiveWriter::ArchiveWriter(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        failed_ = true;
        return;
    }
    std::setvbuf(file_, nullptr, _IOFBF, kFileBufferSize);
}

ArchiveWriter::~ArchiveWriter() {
    if (file_) std::fclose(file_);
}

// fclose flushes the buffer, so a write error may show only here; the destructor also closes the
// file, but its result is lost.
bool ArchiveWriter::Close() {
    if (file_) {
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
    }
    return !failed_;
}

void ArchiveWriter::Put(const void* data, std::size_t count) {
    if (failed_ || count == 0) return;
    if (memory_) {
        auto bytes = static_cast<const std::uint8_t*>(data);
        memory_->insert(memory_->end(), bytes, bytes + count);
    } else if (std::fwrite(data, 1, count, file_) != count) {
        failed_ = true;
        return;
    }
    position_ += count;
}

void ArchiveWriter::Byte(std::uint8_t value) { Put(&value, 1); }

void ArchiveWriter::Word(std::uint16_t value) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    Put(b, 2);
}

void ArchiveWriter::Int32(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Put(b, 4);
}

void ArchiveWriter::Real32(float value) {
    Int32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

// Values outside the signed 32-bit range are clamped, not wrapped: 2^31 seconds is stored as
// 2147483647.
void ArchiveWriter::TimeStamp(std::int64_t seconds) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    Int32(static_cast<std::int32_t>(std::clamp(seconds, low, high)));
}

void ArchiveWriter::RawString(std::string_view bytes) {
    std::uint64_t length = bytes.size();
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        failed_ = true;
        return;
    }
    // The prefixes steer clear of the reader's escapes. A length of 255 needs the word form
    // because a 0xFF byte is the escape, and the word form stops at 0xFFFD because 0xFFFE marks a
    // wide string and 0xFFFF a 32-bit length.
    if (length < 255) {
        Byte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        Byte(0xFF);
        Word(static_cast<std::uint16_t>(length));
    } else {
        Byte(0xFF);
        Word(0xFFFF);
        Int32(static_cast<std::int32_t>(static_cast<std::uint32_t>(length)));
    }
    Put(bytes.data(), bytes.size());
}

// Always writes the 8-bit form after Utf8ToAnsi; the wide form is never written.
void ArchiveWriter::String(std::string_view utf8) { RawString(Utf8ToAnsi(utf8)); }

void ArchiveWriter::BlockCount(std::uint64_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        failed_ = true;
        return;
    }
    // A count of 0xFFFF or more is written as the word 0xFFFF followed by 32 bits, as
    // ArchiveReader::BlockCount expects.
    if (count < 0xFFFF) {
        Word(static_cast<std::uint16_t>(count));
    } else {
        Word(0xFFFF);
        Int32(static_cast<std::int32_t>(static_cast<std::uint32_t>(count)));
    }
}

void ArchiveWriter::Write(std::span<const std::uint8_t> data) { Put(data.data(), data.size()); }

void ArchiveWriter::Block(std::span<const std::uint8_t> data) {
    BlockCount(data.size());
    Write(data);
}
