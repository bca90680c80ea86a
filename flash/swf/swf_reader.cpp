#include "flash/swf/swf_reader.h"

#include <cstring>

namespace flash::swf {

bool SwfReader::Need(std::size_t count) {
    bitCount_ = 0;
    if (!ok_ || bytes_.size() - pos_ < count) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t SwfReader::U8() {
    if (!Need(1)) return 0;
    return bytes_[pos_++];
}

uint16_t SwfReader::U16() {
    if (!Need(2)) return 0;
    uint16_t v = uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t SwfReader::U32() {
    if (!Need(4)) return 0;
    uint32_t v = uint32_t(bytes_[pos_]) | (uint32_t(bytes_[pos_ + 1]) << 8) |
                 (uint32_t(bytes_[pos_ + 2]) << 16) | (uint32_t(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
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
    bitCount_ = 0;
    if (!ok_) return {};
    const uint8_t* start = bytes_.data() + pos_;
    const void* end = std::memchr(start, 0, bytes_.size() - pos_);
    if (!end) {
        ok_ = false;
        return {};
    }
    std::size_t length = static_cast<const uint8_t*>(end) - start;
    pos_ += length + 1;
    return std::string(reinterpret_cast<const char*>(start), length);
}

std::span<const uint8_t> SwfReader::Bytes(std::size_t count) {
    if (!Need(count)) return {};
    auto span = bytes_.subspan(pos_, count);
    pos_ += count;
    return span;
}

std::span<const uint8_t> SwfReader::Rest() { return Bytes(Remaining()); }

void SwfReader::Skip(std::size_t count) { Bytes(count); }

uint32_t SwfReader::UBits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (bitCount_ == 0) {
            if (!ok_ || pos_ >= bytes_.size()) {
                ok_ = false;
                return 0;
            }
            bitBuffer_ = bytes_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        value = (value << 1) | ((bitBuffer_ >> bitCount_) & 1);
    }
    return value;
}

int32_t SwfReader::SBits(int count) {
    if (count <= 0) return 0;
    uint32_t raw = UBits(count);
    if (count < 32 && (raw & (1u << (count - 1)))) raw |= ~0u << count;
    return int32_t(raw);
}

double SwfReader::FBits(int count) { return SBits(count) / 65536.0; }

}  // namespace flash::swf
