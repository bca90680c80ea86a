#pragma once
// The SWF byte and bit encoding: little-endian integers, bit fields packed from the
// most significant bit, and the shared records (RECT, MATRIX, CXFORM, RGB/RGBA).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builders/swf_records.h"

namespace swfbuild {

int Twips(double pixels);

class SwfWriter {
public:
    void UI8(uint32_t v);
    void UI16(uint32_t v);
    void SI16(int32_t v);
    void UI32(uint32_t v);
    void Fixed8(double v);  // 8.8 fixed point
    void Bytes(std::string_view bytes);
    void Bytes(const std::vector<uint8_t>& bytes);
    void String(std::string_view text);  // zero-terminated

    // Bit fields; the next byte-sized write (or Align) starts a fresh byte.
    void UB(int bits, uint32_t v);
    void SB(int bits, int32_t v);
    void Align();

    void Rect(int xMinTwips, int xMaxTwips, int yMinTwips, int yMaxTwips);
    void MatrixRecord(const Matrix& m);
    void CxformRecord(const ColorTransform& cx, bool withAlpha);
    void Rgb(const Rgba& c);
    void RgbaRecord(const Rgba& c);

    const std::string& Data() const { return data_; }
    size_t Size() const { return data_.size(); }
    // Overwrites a UI16/UI32 written earlier at `offset`.
    void PatchUI16(size_t offset, uint32_t v);
    void PatchUI32(size_t offset, uint32_t v);

private:
    std::string data_;
    int bitPos_ = 0;  // bits used in the last byte; 0 = byte aligned
};

// Bits needed to hold v as a signed / unsigned bit field.
int SignedBits(int32_t v);
int UnsignedBits(uint32_t v);

}  // namespace swfbuild
