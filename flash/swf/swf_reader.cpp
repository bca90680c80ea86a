#include "flash/swf/swf_reader.h"

#include <cstring>

namespace flash::swf {

uint8_t SwfReader::U8() {
    const uint8_t* p = TakeBytes(1);
    return p ? p[0] : 0;
}

uint16_t SwfReader::U16() {
    const uint8_t* p = TakeBytes(2);
    return p ? uint16_t(p[0] | (p[1] << 8)) : 0;
}

uint32_t SwfReader::U32() {
    const uint8_t* p = TakeBytes(4);
    if (!p) return 0;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int16_t SwfReader::S16() { return int16_t(U16()); }
int32_t SwfReader::S32() { return int32_t(U32()); }
double SwfReader::Fixed16() { return S32() / 65536.0; }
double SwfReader::Fixed8() { return S16() / 256.0; }

float SwfReader::Float() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double SwfReader::Double() {
    uint64_t high = U32();
    uint64_t low = U32();
    uint64_t bits = (high << 32) | low;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint32_t SwfReader::EncodedU32() {
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = U8();
        value |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    return value;
}

std::string SwfReader::String() {
    Align();
    if (!*this || Position() == Data().size()) {
        Fail();  // no room for even the terminator
        return {};
    }
    const uint8_t* start = Data().data() + Position();
    const void* end = std::memchr(start, 0, Data().size() - Position());
    if (!end) {
        Fail();
        return {};
    }
    std::size_t length = static_cast<const uint8_t*>(end) - start;
    TakeBytes(length + 1);
    return std::string(reinterpret_cast<const char*>(start), length);
}

std::span<const uint8_t> SwfReader::Bytes(std::size_t count) {
    const uint8_t* p = TakeBytes(count);
    return p ? std::span(p, count) : std::span<const uint8_t>();
}

std::span<const uint8_t> SwfReader::Rest() { return Bytes(Remaining()); }

void SwfReader::Skip(std::size_t count) { Bytes(count); }

double SwfReader::FBits(int count) { return SBits(count) / 65536.0; }

}  // namespace flash::swf
