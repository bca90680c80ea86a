/*
 * Exercises the byte and bit reader and the record decoders built on it. The reader side covers
 * little-endian integers, fixed point, most-significant-first bit fields, failure that persists
 * after an overrun, terminated strings and seven-bit-group integers. The record side covers
 * rectangles, matrices, and colour transforms and how they compose.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flash/swf/records.h"
#include "flash/swf/swf_reader.h"

using flash::swf::SwfReader;

TEST(SwfReader, ReadsLittleEndianIntegersAndFixedPoint) {
    // Every value is stored low byte first, so these twelve bytes hold exactly one U16, one U32,
    // one 16.16 and one 8.8 value.
    std::vector<uint8_t> bytes{0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x80, 0x01, 0x00, 0x80, 0xFF};
    SwfReader in(bytes);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U32(), 0x12345678u);
    EXPECT_DOUBLE_EQ(in.Fixed16(), 1.5);  // 0x00018000
    EXPECT_DOUBLE_EQ(in.Fixed8(), -0.5);  // 0xFF80
    EXPECT_TRUE(in);
    EXPECT_TRUE(in.AtEnd());
}

TEST(SwfReader, BitFieldsAreMostSignificantFirstAndSigned) {
    // 101 | 11110 | 0000 0001 (5 bits unsigned, 5 bits signed -2, then aligned byte)
    std::vector<uint8_t> bytes{0b10111110, 0b00000000, 0x7F};
    SwfReader in(bytes);
    EXPECT_EQ(in.UBits(3), 5u);
    EXPECT_EQ(in.SBits(5), -2);
    // This reads the top four bits of the second byte and leaves its other four bits unread.
    EXPECT_EQ(in.UBits(4), 0u);
    EXPECT_EQ(in.U8(), 0x7F);  // byte reads drop the partly read byte
    EXPECT_TRUE(in);
}

TEST(SwfReader, RunningPastTheEndFailsOnceAndYieldsZeros) {
    std::vector<uint8_t> bytes{0x01, 0x02, 0x03};
    SwfReader in(bytes);
    // Only three bytes remain, so the four-byte read fails and yields 0, not partial data.
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_FALSE(in);
    EXPECT_EQ(in.U8(), 0);  // still failed: the earlier damage is not forgotten
    EXPECT_FALSE(in);
}

TEST(SwfReader, StringsNeedTheirTerminator) {
    std::vector<uint8_t> good{'a', 'b', 0, 'c'};
    SwfReader in(good);
    EXPECT_EQ(in.String(), "ab");
    // The terminator is consumed too, leaving only 'c'.
    EXPECT_EQ(in.Remaining(), 1u);
    std::vector<uint8_t> bad{'a', 'b'};
    SwfReader broken(bad);
    broken.String();
    // With no terminator before the end, the reader is marked failed.
    EXPECT_FALSE(broken);
}

TEST(SwfReader, EncodedU32UsesSevenBitGroups) {
    // Each byte carries seven value bits, lowest group first, with the high bit set while more
    // follow: 0x65 + 0x0E*128 + 0x26*16384 = 101 + 1792 + 622592 = 624485.
    std::vector<uint8_t> bytes{0xE5, 0x8E, 0x26};
    SwfReader in(bytes);
    EXPECT_EQ(in.EncodedU32(), 624485u);
}

TEST(Records, RectUsesSharedBitWidth) {
    // nbits 5 = 0b00101; xMin 0, xMax 10, yMin -1, yMax 15
    // bits: 00101 00000 01010 11111 01111 -> 25 bits, padded
    std::vector<uint8_t> bytes{0b00101000, 0b00010101, 0b11110111, 0b10000000};
    SwfReader in(bytes);
    auto r = flash::swf::ReadRect(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(r.xMin, 0);
    EXPECT_EQ(r.xMax, 10);
    // yMin's five bits 11111 sign-extend to -1.
    EXPECT_EQ(r.yMin, -1);
    EXPECT_EQ(r.yMax, 15);
}

TEST(Records, MatrixWithTranslationOnly) {
    // no scale, no rotate, nbits 6: tx 20, ty -20 -> 0 0 00110 010100 101100
    std::vector<uint8_t> bytes{0b00001100, 0b10100101, 0b10000000};
    SwfReader in(bytes);
    auto m = flash::swf::ReadMatrix(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.d, 1);
    EXPECT_EQ(m.tx, 20);
    EXPECT_EQ(m.ty, -20);
}

TEST(Records, MatrixProductAppliesInnerFirst) {
    using flash::swf::Matrix;
    // The scale reaches the point first and the translation second: (10,10) scales to (20,30),
    // then moves to (120,30).
    Matrix m = Matrix::Translate(100, 0) * Matrix::Scale(2, 3);
    double x, y;
    m.Apply(10, 10, x, y);
    EXPECT_DOUBLE_EQ(x, 120);
    EXPECT_DOUBLE_EQ(y, 30);
    Matrix inverse;
    ASSERT_TRUE(m.Invert(inverse));
    inverse.Apply(x, y, x, y);
    // The inverse maps (120,30) back to (10,10) up to rounding.
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
    // A zero x scale leaves no inverse, so Invert reports failure.
    EXPECT_FALSE(Matrix::Scale(0, 1).Invert(inverse));
}

TEST(Records, ColorTransformsComposeAndClamp) {
    flash::swf::ColorTransform half;
    half.am = 0.5;
    flash::swf::ColorTransform redder;
    redder.ra = 100;
    auto both = half * redder;  // redder first, then half
    auto c = both.Apply({200, 10, 10, 255});
    EXPECT_EQ(c.r, 255);  // 200 + 100 clamped
    EXPECT_EQ(c.g, 10);
    // Alpha 255 scaled by 0.5 is 127.5, and the test expects 128.
    EXPECT_EQ(c.a, 128);
}
