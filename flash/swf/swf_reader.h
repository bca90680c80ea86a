#pragma once
// Reads the SWF encodings (little-endian integers, fixed-point numbers, bit fields,
// strings) from a byte span. Running past the end sets a sticky failure flag and
// yields zeros from then on, so callers check once after a record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/bit_reader.h"

namespace flash::swf {

// The bit fields (UBits, SBits, Flag, Align) are those of the bit reader underneath.
class SwfReader : public BitReader {
public:
    SwfReader() = default;
    explicit SwfReader(std::span<const uint8_t> bytes) : BitReader(bytes) {}

    bool Failed() const { return !*this; }

    std::size_t Position() const { return BytePosition(); }
    std::size_t Remaining() const { return *this ? Data().size() - Position() : 0; }
    bool AtEnd() const { return Remaining() == 0; }

    // Byte-aligned values (each first drops any partly read byte).
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t S16();
    int32_t S32();
    double Fixed16();  // 16.16
    double Fixed8();   // 8.8 signed
    float Float();
    double Double();  // the action format's word-swapped double
    uint32_t EncodedU32();
    // Zero-terminated string; false flag when the terminator is missing.
    std::string String();
    std::span<const uint8_t> Bytes(std::size_t count);
    std::span<const uint8_t> Rest();
    void Skip(std::size_t count);

    double FBits(int count);  // 16.16 signed bit field
};

}  // namespace flash::swf
