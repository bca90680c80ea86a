/*
 * Reads bit fields most significant bit first from a byte span; every read checks the bits left
 * first, and on a shortage clears the sticky flag and returns zero without moving the position.
 */
#include "util/bit_reader.h"

std::uint32_t BitReader::UBits(int count) {
    if (count <= 0 || !ok_) return 0;
    if (bytes_.size() * 8 - bit_ < static_cast<std::size_t>(count)) {
        ok_ = false;
        return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit_)
        value = (value << 1) | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
    return value;
}

std::int32_t BitReader::SBits(int count) {
    if (count <= 0) return 0;
    std::uint32_t raw = UBits(count);
    // Sign-extends from the top bit read: count 3 with raw 0b101 fills the higher bits with ones
    // and gives -3.
    if (count < 32 && (raw & (1u << (count - 1)))) raw |= ~0u << count;
    return static_cast<std::int32_t>(raw);
}

const std::uint8_t* BitReader::TakeBytes(std::size_t count) {
    Align();
    std::size_t at = BytePosition();
    // The size minus the position is compared with count, so a huge count cannot overflow the sum.
    if (!ok_ || bytes_.size() - at < count) {
        ok_ = false;
        return nullptr;
    }
    bit_ = (at + count) * 8;
    return bytes_.data() + at;
}
