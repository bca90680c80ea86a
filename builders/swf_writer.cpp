#include "builders/swf_writer.h"

#include <algorithm>
#include <cmath>

namespace swfbuild {

Matrix Matrix::Rotate(double radians, double x, double y) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, x, y};
}

Picture Picture::Filled(int width, int height, Rgba colour) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(width) * height, colour);
    return p;
}

int Twips(double pixels) { return static_cast<int>(std::lround(pixels * 20.0)); }

int SignedBits(int32_t v) {
    int bits = 1;
    while (bits < 32 && (v < -(1LL << (bits - 1)) || v >= (1LL << (bits - 1)))) ++bits;
    return bits;
}

int UnsignedBits(uint32_t v) {
    int bits = 0;
    while (bits < 32 && (static_cast<uint64_t>(v) >> bits) != 0) ++bits;
    return bits;
}

void SwfWriter::UI8(uint32_t v) {
    Align();
    data_.push_back(static_cast<char>(v & 0xFF));
}

void SwfWriter::UI16(uint32_t v) {
    UI8(v);
    UI8(v >> 8);
}

void SwfWriter::SI16(int32_t v) { UI16(static_cast<uint32_t>(v) & 0xFFFF); }

void SwfWriter::UI32(uint32_t v) {
    UI16(v & 0xFFFF);
    UI16(v >> 16);
}

void SwfWriter::Fixed8(double v) { SI16(static_cast<int32_t>(std::lround(v * 256.0))); }

void SwfWriter::Bytes(std::string_view bytes) {
    Align();
    data_.append(bytes);
}

void SwfWriter::Bytes(const std::vector<uint8_t>& bytes) {
    Align();
    data_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void SwfWriter::String(std::string_view text) {
    Bytes(text);
    UI8(0);
}

void SwfWriter::UB(int bits, uint32_t v) {
    for (int i = bits - 1; i >= 0; --i) {
        if (bitPos_ == 0) data_.push_back(0);
        if ((v >> i) & 1) data_.back() = static_cast<char>(data_.back() | (0x80 >> bitPos_));
        bitPos_ = (bitPos_ + 1) % 8;
    }
}

void SwfWriter::SB(int bits, int32_t v) { UB(bits, static_cast<uint32_t>(v)); }

void SwfWriter::Align() { bitPos_ = 0; }

void SwfWriter::Rect(int xMin, int xMax, int yMin, int yMax) {
    int bits = std::max({SignedBits(xMin), SignedBits(xMax), SignedBits(yMin), SignedBits(yMax)});
    Align();
    UB(5, bits);
    SB(bits, xMin);
    SB(bits, xMax);
    SB(bits, yMin);
    SB(bits, yMax);
    Align();
}

void SwfWriter::MatrixRecord(const Matrix& m) {
    auto fixed16 = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    Align();
    bool hasScale = m.a != 1 || m.d != 1;
    UB(1, hasScale);
    if (hasScale) {
        int32_t sx = fixed16(m.a), sy = fixed16(m.d);
        int bits = std::max(SignedBits(sx), SignedBits(sy));
        UB(5, bits);
        SB(bits, sx);
        SB(bits, sy);
    }
    bool hasRotate = m.b != 0 || m.c != 0;
    UB(1, hasRotate);
    if (hasRotate) {
        int32_t r0 = fixed16(m.b), r1 = fixed16(m.c);
        int bits = std::max(SignedBits(r0), SignedBits(r1));
        UB(5, bits);
        SB(bits, r0);
        SB(bits, r1);
    }
    int32_t tx = Twips(m.tx), ty = Twips(m.ty);
    int bits = (tx == 0 && ty == 0) ? 0 : std::max(SignedBits(tx), SignedBits(ty));
    UB(5, bits);
    SB(bits, tx);
    SB(bits, ty);
    Align();
}

void SwfWriter::CxformRecord(const ColorTransform& cx, bool withAlpha) {
    auto fixed8 = [](double v) { return static_cast<int32_t>(std::lround(v * 256.0)); };
    std::vector<int32_t> mult{fixed8(cx.multR), fixed8(cx.multG), fixed8(cx.multB)};
    std::vector<int32_t> add{cx.addR, cx.addG, cx.addB};
    if (withAlpha) {
        mult.push_back(fixed8(cx.multA));
        add.push_back(cx.addA);
    }
    bool hasMult = std::any_of(mult.begin(), mult.end(), [](int32_t v) { return v != 256; });
    bool hasAdd = std::any_of(add.begin(), add.end(), [](int32_t v) { return v != 0; });
    int bits = 1;
    if (hasMult)
        for (int32_t v : mult) bits = std::max(bits, SignedBits(v));
    if (hasAdd)
        for (int32_t v : add) bits = std::max(bits, SignedBits(v));
    Align();
    UB(1, hasAdd);
    UB(1, hasMult);
    UB(4, bits);
    if (hasMult)
        for (int32_t v : mult) SB(bits, v);
    if (hasAdd)
        for (int32_t v : add) SB(bits, v);
    Align();
}

void SwfWriter::Rgb(const Rgba& c) {
    UI8(c.r);
    UI8(c.g);
    UI8(c.b);
}

void SwfWriter::RgbaRecord(const Rgba& c) {
    Rgb(c);
    UI8(c.a);
}

void SwfWriter::PatchUI16(size_t offset, uint32_t v) {
    data_[offset] = static_cast<char>(v & 0xFF);
    data_[offset + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void SwfWriter::PatchUI32(size_t offset, uint32_t v) {
    PatchUI16(offset, v & 0xFFFF);
    PatchUI16(offset + 2, v >> 16);
}

}  // namespace swfbuild
