#pragma once
// Bit fields stored most significant bit first, as SWF stores rectangles, matrices and
// shape records. Running past the end sets a sticky failure flag and yields zeros from
// then on, so callers check once after a record.
#include <cstddef>
#include <cstdint>
#include <span>

class BitReader {
public:
    BitReader() = default;
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    explicit operator bool() const { return ok_; }
    void Fail() { ok_ = false; }

    std::uint32_t UBits(int count);
    std::int32_t SBits(int count);
    bool Flag() { return UBits(1) != 0; }
    // Drops the unread rest of a partly read byte.
    void Align() { bit_ = BytePosition() * 8; }
    // Bytes read so far; a partly read byte counts as read.
    std::size_t BytePosition() const { return (bit_ + 7) / 8; }
    std::span<const std::uint8_t> Data() const { return bytes_; }
    // Aligns, then takes the next `count` whole bytes and gives where they start;
    // nothing (and the failure flag) when fewer are left.
    const std::uint8_t* TakeBytes(std::size_t count);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t bit_ = 0;  // bits read from the start of `bytes_`
    bool ok_ = true;
};
