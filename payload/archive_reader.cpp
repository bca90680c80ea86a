/*
 * Implements the sticky-failure reader over either a caller's byte span or a regular file read
 * through a 4096-byte buffer. Every typed read goes through Fill, which calls Expect first, so a
 * single check against end_ guards both sources and sets failed_ for good. The string and block
 * readers decode the escape-prefixed lengths, compare them with the bytes left, and only then
 * allocate.
 */
#include "payload/archive_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/stat.h>

#include "util/code_page.h"

namespace {

constexpr std::size_t kFileBufferSize = 4096;

// The string prefix escapes: 0xFF announces a word; the word 0xFFFF announces a
// 32-bit length, the word 0xFFFE a string of 16-bit characters.
constexpr std::uint8_t kByteEscape = 0xFF;
constexpr std::uint16_t kWordEscape = 0xFFFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;

}  // namespace

// Bytes between bufferStart and bufferEnd have already been read from the file but not yet handed
// out, so the file's own position runs ahead of position_ by that many.
struct ArchiveReader::FileSource {
    std::FILE* file = nullptr;
    std::uint8_t buffer[kFileBufferSize];
    std::size_t bufferStart = 0;  // index of the next unread byte in buffer
    std::size_t bufferEnd = 0;    // bytes valid in buffer

    ~FileSource() {
        if (file) std::fclose(file);
    }
};

ArchiveReader::ArchiveReader(std::span<const std::uint8_t> bytes) : memory_(bytes), end_(bytes.size()) {}

ArchiveReader::ArchiveReader(const std::string& path) : ArchiveReader(path, 0, UINT64_MAX) {}

ArchiveReader::ArchiveReader(const std::string& path, std::uint64_t offset, std::uint64_t length)
    : file_(std::make_unique<FileSource>()) {
    file_->file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (!file_->file || fstat(fileno(file_->file), &info) != 0 || !S_ISREG(info.st_mode)) {
        failed_ = true;
        return;
    }
    auto size = static_cast<std::uint64_t>(info.st_size);
    // UINT64_MAX means "up to the end of the file"; an offset past the end is refused by the next
    // test.
    if (length == UINT64_MAX && offset <= size) length = size - offset;
    if (offset > size || length > size - offset ||
        fseeko(file_->file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        failed_ = true;
        return;
    }
    begin_ = position_ = offset;
    end_ = offset + length;
}

ArchiveReader::~ArchiveReader() = default;

// Compares count with the bytes left instead of adding it to position_, so a huge count cannot
// wrap.
bool ArchiveReader::Expect(std::uint64_t count) {
    if (failed_ || count > end_ - position_) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ArchiveReader::Fill(std::uint8_t* into, std::size_t count) {
    if (!Expect(count)) return false;
    if (count == 0) return true;
    if (!file_) {
        std::memcpy(into, memory_.data() + position_, count);
        position_ += count;
        return true;
    }
    FileSource& f = *file_;
    while (count > 0) {
        if (f.bufferStart == f.bufferEnd) {
            // Large reads go straight into the caller's memory.
            if (count >= kFileBufferSize) {
                std::size_t got = std::fread(into, 1, count, f.file);
                position_ += got;
                if (got != count) {
                    failed_ = true;  // the file shrank under us
                    return false;
                }
                return true;
            }
            f.bufferStart = 0;
            f.bufferEnd = std::fread(f.buffer, 1, kFileBufferSize, f.file);
            // Expect has already counted these bytes as present, so an empty read means the file
            // ended early.
            if (f.bufferEnd == 0) {
                failed_ = true;
                return false;
            }
        }
        std::size_t take = std::min(count, f.bufferEnd - f.bufferStart);
        std::memcpy(into, f.buffer + f.bufferStart, take);
        f.bufferStart += take;
        position_ += take;
        into += take;
        count -= take;
    }
    return true;
}

bool ArchiveReader::Read(std::span<std::uint8_t> into) {
    if (!Fill(into.data(), into.size())) {
        std::fill(into.begin(), into.end(), 0);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> ArchiveReader::Bytes(std::uint64_t count) {
    if (!Expect(count)) return {};
    std::vector<std::uint8_t> bytes(count);
    if (!Fill(bytes.data(), bytes.size())) return {};
    return bytes;
}

bool ArchiveReader::Skip(std::uint64_t count) {
    if (!Expect(count)) return false;
    if (!file_) {
        position_ += count;
        return true;
    }
    FileSource& f = *file_;
    std::uint64_t buffered = f.bufferEnd - f.bufferStart;
    if (count <= buffered) {
        f.bufferStart += count;
        position_ += count;
        return true;
    }
    // position_ is an absolute file offset, so seeking to it after emptying the buffer lands just
    // past the skipped bytes.
    position_ += count;
    f.bufferStart = f.bufferEnd = 0;
    if (fseeko(f.file, static_cast<off_t>(position_), SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t ArchiveReader::Byte() {
    std::uint8_t b = 0;
    Fill(&b, 1);
    return failed_ ? 0 : b;
}

std::uint16_t ArchiveReader::Word() {
    std::uint8_t b[2] = {};
    if (!Fill(b, 2)) return 0;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int32_t ArchiveReader::Int32() {
    std::uint8_t b[4] = {};
    if (!Fill(b, 4)) return 0;
    std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(v);
}

float ArchiveReader::Real32() { return std::bit_cast<float>(static_cast<std::uint32_t>(Int32())); }

std::int64_t ArchiveReader::TimeStamp() { return Int32(); }

// Follows a 0xFF byte: a word below 0xFFFF is the length, otherwise a 32-bit length follows, so
// 300 is stored as FF 2C 01.
std::uint64_t ArchiveReader::PlainLength(std::uint8_t first) {
    if (first < kByteEscape) return first;
    std::uint16_t word = Word();
    if (word < kWordEscape) return word;
    return static_cast<std::uint32_t>(Int32());
}

std::uint64_t ArchiveReader::StringLength(bool& wide) {
    wide = false;
    std::uint8_t first = Byte();
    if (first < kByteEscape) return first;
    std::uint16_t word = Word();
    // After FF FE FF the character count uses the plain prefix again, so FF FE FF 05 announces
    // five UTF-16 characters, which is ten bytes.
    if (word == kWideMarker) {
        wide = true;
        return PlainLength(Byte());
    }
    if (word < kWordEscape) return word;
    return static_cast<std::uint32_t>(Int32());
}

std::string ArchiveReader::StringBytes(bool& wide) {
    std::uint64_t length = StringLength(wide);
    std::uint64_t bytes = wide ? 2 * length : length;
    // The check runs before the string is sized, so a damaged length fails without allocating. A
    // length is at most 2^32 - 1, so doubling it cannot wrap.
    if (failed_ || !Expect(bytes)) return {};
    std::string text(bytes, '\0');
    if (!Fill(reinterpret_cast<std::uint8_t*>(text.data()), text.size())) return {};
    return text;
}

std::string ArchiveReader::RawString() {
    bool wide = false;
    std::string text = StringBytes(wide);
    return wide ? Utf16LeToUtf8(text) : text;
}

std::string ArchiveReader::String() {
    bool wide = false;
    std::string text = StringBytes(wide);
    return wide ? Utf16LeToUtf8(text) : AnsiToUtf8(text);
}

std::uint64_t ArchiveReader::BlockCount() {
    std::uint16_t word = Word();
    // Block counts have no wide form; the word 0xFFFF alone switches to a 32-bit count.
    std::uint64_t count = word < kWordEscape ? word : static_cast<std::uint32_t>(Int32());
    if (failed_ || !Expect(count)) return 0;
    return count;
}

std::vector<std::uint8_t> ArchiveReader::Block() {
    std::uint64_t count = BlockCount();
    if (failed_) return {};
    return Bytes(count);
}
