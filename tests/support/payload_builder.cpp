/*
 * Encodes little-endian integers, length-prefixed strings, count-prefixed byte blocks, zlib blobs
 * and the trailer. PayloadBuilder stores each entry as a name and ready-made blob data. Container
 * writes the header word, run type and count, then each name as a string item and each blob as a
 * block item. Projector puts the player bytes in front and a trailer behind.
 */
#include "tests/support/payload_builder.h"

#include <stdexcept>
#include <zlib.h>

std::string Int32Bytes(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    // Lowest byte first: the signature 0x00221AF5 becomes F5 1A 22 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

static std::string WordBytes(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string StringItem(const std::string& bytes) {
    std::size_t n = bytes.size();
    // Under 255 the length is one byte; from 255 to 0xFFFD it is FF plus a word (300 gives FF 2C
    // 01); larger lengths use FF FF FF plus a 32-bit length.
    if (n < 255) return std::string(1, static_cast<char>(n)) + bytes;
    if (n < 0xFFFE) return "\xFF" + WordBytes(static_cast<std::uint16_t>(n)) + bytes;
    return "\xFF\xFF\xFF" + Int32Bytes(static_cast<std::int32_t>(n)) + bytes;
}

std::string BlockItem(const std::string& data) {
    std::size_t n = data.size();
    // Counts up to 0xFFFE fit in the word ("x" becomes 01 00 'x'); the word FFFF selects a
    // following 32-bit count.
    if (n < 0xFFFF) return WordBytes(static_cast<std::uint16_t>(n)) + data;
    return "\xFF\xFF" + Int32Bytes(static_cast<std::int32_t>(n)) + data;
}

std::string BlobData(const std::string& data) {
    // compressBound gives the worst-case size; compress lowers size to the bytes actually written,
    // and resize trims the rest.
    uLongf size = compressBound(data.size());
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 data.size()) != Z_OK)
        throw std::runtime_error("compress failed");
    packed.resize(size);
    // The uncompressed size comes first, so a reader knows how large a buffer to inflate into.
    return Int32Bytes(static_cast<std::int32_t>(data.size())) + packed;
}

std::string Trailer(std::int32_t payloadLength) { return Int32Bytes(payloadLength) + Int32Bytes(0x00221AF5); }

PayloadBuilder& PayloadBuilder::HeaderWord(std::int32_t value) {
    headerWord_ = value;
    return *this;
}

PayloadBuilder& PayloadBuilder::RunType(std::int32_t value) {
    runType_ = value;
    return *this;
}

PayloadBuilder& PayloadBuilder::AnnouncedCount(std::int32_t count) {
    announcedCount_ = count;
    return *this;
}

PayloadBuilder& PayloadBuilder::Entry(const std::string& name, const std::string& data) {
    entries_.emplace_back(name, BlobData(data));
    return *this;
}

PayloadBuilder& PayloadBuilder::RawEntry(const std::string& name, const std::string& blobData) {
    entries_.emplace_back(name, blobData);
    return *this;
}

std::string PayloadBuilder::Container() const {
    // An announced count lets a test make the count disagree with the entries that follow.
    std::int32_t count = announcedCount_.value_or(static_cast<std::int32_t>(entries_.size()));
    std::string bytes = Int32Bytes(headerWord_) + Int32Bytes(runType_) + Int32Bytes(count);
    for (const auto& [name, blob] : entries_) bytes += StringItem(name) + BlockItem(blob);
    return bytes;
}

std::string PayloadBuilder::Projector(const std::string& player) const {
    std::string container = Container();
    // The trailer's length covers only the container, so a reader finds its start at file size - 8
    // - length, whatever the player's size.
    return player + container + Trailer(static_cast<std::int32_t>(container.size()));
}
