#pragma once
// Reads the SWF encodings (little-endian integers, fixed-point numbers, bit fields,
// strings) from a byte span. Running past the end sets a sticky failure flag and
// yields zeros from then on, so callers check once after a record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace flash::swf {

class SwfReader {
public:
    SwfReader() = default;
    explicit SwfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    explicit operator bool() const { return ok_; }
    bool Failed() const { return !ok_; }
    void Fail() { ok_ = false; }

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool AtEnd() const { return Remaining() == 0; }
    std::span<const uint8_t> Data() const { return bytes_; }

    // Byte-aligned values (each first drops any partly read byte).
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t S16();
    int32_t S32();
    double Fixed16();  // 16.16
    double Fixed8();   // 8.8 signed
    float Float();
    double Double();   // the action format's word-swapped double
    uint32_t EncodedU32();
    // Zero-terminated string; false flag when the terminator is missing.
    std::string String();
    std::span<const uint8_t> Bytes(std::size_t count);
    std::span<const uint8_t> Rest();
    void Skip(std::size_t count);

    // Bit fields, most significant bit first.
    uint32_t UBits(int count);
    int32_t SBits(int count);
    double FBits(int count);  // 16.16 signed
    bool Flag() { return UBits(1) != 0; }
    void Align() { bitCount_ = 0; }

private:
    bool Need(std::size_t count);

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    uint8_t bitBuffer_ = 0;
    int bitCount_ = 0;  // unread bits left in bitBuffer_
};

}  // namespace flash::swf
