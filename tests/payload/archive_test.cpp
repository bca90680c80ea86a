/*
 * Checks the little-endian archive encoding through ArchiveWriter, which appends to a byte vector
 * or writes a file, and ArchiveReader, which reads from memory or from a byte range of a file.
 * Most tests write values and compare the exact bytes. They then read the values back and require
 * the reader to stay good with nothing remaining. Other tests fix the text conversions between
 * UTF-8 and the stored 8-bit or 16-bit forms. They also fix how the reader fails: once a read runs
 * short it stays failed and hands back zero or empty values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "payload/archive_reader.h"
#include "payload/archive_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// Returns the first count bytes; count must not exceed the vector's size.
Bytes Prefix(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

TEST(ArchiveEncoding, NumbersAreLittleEndian) {
    Bytes bytes;
    ArchiveWriter out(bytes);
    out.Int32(-2);
    out.Word(0x1234);
    out.Byte(0xAB);
    out.Real32(1.5f);
    out.TimeStamp(86400);
    ASSERT_TRUE(out.Close());
    // Traced: -2 as Int32 is FE FF FF FF, and 0x1234 is 34 12. 1.5f in IEEE single precision is
    // 0x3FC00000, stored as 00 00 C0 3F. 86400 is 0x15180, stored as 80 51 01 00.
    EXPECT_EQ(bytes,
              Of({0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xAB, 0x00, 0x00, 0xC0, 0x3F, 0x80, 0x51, 0x01, 0x00}));

    ArchiveReader in(bytes);
    EXPECT_EQ(in.Int32(), -2);
    EXPECT_EQ(in.Word(), 0x1234);
    EXPECT_EQ(in.Byte(), 0xAB);
    EXPECT_EQ(in.Real32(), 1.5f);
    EXPECT_EQ(in.TimeStamp(), 86400);
    EXPECT_TRUE(in);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveEncoding, TimeStampOutsideThe32BitRangeIsClamped) {
    Bytes bytes;
    ArchiveWriter out(bytes);
    // 2^40 lies far outside the 32-bit range, so the reads below expect INT32_MAX and INT32_MIN.
    out.TimeStamp(std::int64_t{1} << 40);
    out.TimeStamp(-(std::int64_t{1} << 40));
    ArchiveReader in(bytes);
    EXPECT_EQ(in.TimeStamp(), 2147483647);
    EXPECT_EQ(in.TimeStamp(), -2147483648LL);
}

TEST(ArchiveEncoding, StringPrefixFormsSwitchAtTheirLimits) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // One length byte serves lengths up to 254. The byte 0xFF then announces a 16-bit length,
    // which serves up to 65533. FF FF FF announces a 32-bit length; traced for 70000 = 0x11170,
    // that gives FF FF FF 70 11 01 00.
    for (const auto& c : std::vector<Case>{
             {0, Of({0x00})},
             {254, Of({0xFE})},
             {255, Of({0xFF, 0xFF, 0x00})},
             {65533, Of({0xFF, 0xFD, 0xFF})},
             {65534, Of({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
             {70000, Of({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
         }) {
        std::string text(c.length, 'x');
        Bytes bytes;
        ArchiveWriter out(bytes);
        out.String(text);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Prefix(bytes, c.prefix.size()), c.prefix) << c.length;

        ArchiveReader in(bytes);
        EXPECT_EQ(in.String(), text) << c.length;
        EXPECT_TRUE(in) << c.length;
        EXPECT_EQ(in.Remaining(), 0u) << c.length;
    }
}

TEST(ArchiveEncoding, BlockCountFormsSwitchAt65535) {
    struct Case {
        std::size_t count;
        Bytes prefix;
    };
    // A 16-bit count serves up to 65534. FF FF then announces a 32-bit count, so 65536 = 0x10000
    // is written as FF FF 00 00 01 00.
    for (const auto& c : std::vector<Case>{
             {0, Of({0x00, 0x00})},
             {65534, Of({0xFE, 0xFF})},
             {65535, Of({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
             {65536, Of({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
         }) {
        Bytes data(c.count);
        // Varied bytes, so a read shifted by even one byte would not compare equal.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
        Bytes bytes;
        ArchiveWriter out(bytes);
        out.Block(data);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.count) << c.count;
        EXPECT_EQ(Prefix(bytes, c.prefix.size()), c.prefix) << c.count;

        ArchiveReader in(bytes);
        EXPECT_EQ(in.Block(), data) << c.count;
        EXPECT_TRUE(in) << c.count;
    }
}

TEST(ArchiveEncoding, EightBitTextsAreWindows1252) {
    // "Grüße – €5" in Windows-1252.
    Bytes stored = Of({10, 'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x96, ' ', 0x80, '5'});
    ArchiveReader in(stored);
    // The UTF-8 form of the same text that the stored bytes hold in Windows-1252.
    EXPECT_EQ(in.String(),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x80\x93 \xE2\x82\xAC"
              "5");

    Bytes written;
    ArchiveWriter out(written);
    out.String(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x93 \xE2\x82\xAC"
        "5");
    EXPECT_EQ(written, stored);
}

TEST(ArchiveEncoding, CharactersOutside1252AreWrittenAsQuestionMarks) {
    Bytes written;
    ArchiveWriter out(written);
    out.String(
        "a\xE4\xB8\xAD"
        "b\xF0\x9F\x98\x80"
        "c\xFF");  // CJK, emoji, stray byte
    // Each character outside the code page becomes one '?' whatever its UTF-8 length, so the
    // length byte is 6.
    EXPECT_EQ(written, Of({6, 'a', '?', 'b', '?', 'c', '?'}));
}

TEST(ArchiveEncoding, UnassignedBytesOf1252SurviveAReadAndWrite) {
    // These five byte values have no character in Windows-1252, yet they must come back as the
    // same bytes.
    Bytes stored = Of({5, 0x81, 0x8D, 0x8F, 0x90, 0x9D});
    ArchiveReader in(stored);
    std::string text = in.String();
    Bytes written;
    ArchiveWriter out(written);
    out.String(text);
    EXPECT_EQ(written, stored);
}

TEST(ArchiveEncoding, RawStringKeepsTheStoredBytes) {
    Bytes stored = Of({2, 0xE9, 'x'});
    ArchiveReader in(stored);
    // RawString hands over the stored 8-bit bytes without converting them.
    EXPECT_EQ(in.RawString(), "\xE9x");
}

TEST(ArchiveEncoding, SixteenBitStringsAreReadAsUtf8) {
    struct Case {
        Bytes stored;
        std::string text;
    };
    Bytes longForm = Of({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01});  // 300 units
    for (int i = 0; i < 300; ++i) {
        longForm.push_back('z');
        longForm.push_back(0);
    }
    // A 16-bit string starts with FF FE FF and a unit count: one byte, or FF plus a 16-bit count
    // as in longForm. Units are little-endian UTF-16; a lone high surrogate becomes U+FFFD, and a
    // surrogate pair becomes one four-byte UTF-8 character.
    for (const auto& c : std::vector<Case>{
             {Of({0xFF, 0xFE, 0xFF, 0x00}), ""},
             {Of({0xFF, 0xFE, 0xFF, 0x03, 'H', 0x00, 0xAC, 0x20, 0x3D, 0xD8}), "H\xE2\x82\xAC\xEF\xBF\xBD"},
             {Of({0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
             {longForm, std::string(300, 'z')},
         }) {
        ArchiveReader in(c.stored);
        EXPECT_EQ(in.String(), c.text);
        EXPECT_TRUE(in);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveEncoding, ReadingPastTheEndFailsAndStaysFailed) {
    Bytes bytes = Of({1, 0, 0, 0, 7});
    ArchiveReader in(bytes);
    EXPECT_EQ(in.Int32(), 1);
    EXPECT_TRUE(in);
    EXPECT_EQ(in.Int32(), 0);
    EXPECT_FALSE(in);
    // After the failure, reads return zero even though the byte 7 is still unread.
    EXPECT_EQ(in.Byte(), 0);  // the byte that was there is not handed out after a failure
    EXPECT_FALSE(in);
}

TEST(ArchiveEncoding, AnnouncedLengthsBeyondTheDataFailWithoutReading) {
    // Each stored value announces more than it holds. The 2 GiB and 4 GiB cases use the 32-bit
    // length form, and the reader must fail rather than try to read that much.
    for (const Bytes& stored : std::vector<Bytes>{
             Of({5, 'a', 'b'}),                                    // string, byte prefix
             Of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),  // string, 2 GiB
             Of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}),  // string, 4 GiB
             Of({0xFF, 0xFE, 0xFF, 0x02, 'a', 0}),                 // 16-bit, one unit short
             Of({0xFF}),                                           // prefix cut off
         }) {
        ArchiveReader in(stored);
        EXPECT_EQ(in.String(), "");
        EXPECT_FALSE(in);
    }
    // Block counts: 3 with only two bytes present, and the 32-bit form announcing 0xFFFFFFFF over
    // one byte.
    for (const Bytes& stored : std::vector<Bytes>{
             Of({3, 0, 1, 2}),
             Of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}),
         }) {
        ArchiveReader in(stored);
        EXPECT_TRUE(in.Block().empty());
        EXPECT_FALSE(in);
    }
}

TEST(ArchiveEncoding, FileReaderCrossesItsBufferAndReadsARange) {
    TempDir dir;
    Bytes bytes;
    ArchiveWriter memoryOut(bytes);
    memoryOut.Byte(9);  // outside the range read below
    for (int i = 0; i < 3000; ++i) memoryOut.Int32(i * 1000);
    Bytes big(10000, 0x5A);
    memoryOut.Block(big);
    memoryOut.String("tail");
    memoryOut.Byte(9);  // outside the range read below

    ArchiveWriter fileOut(dir / "a.bin");
    fileOut.Write(bytes);
    ASSERT_TRUE(fileOut.Close());

    // Reads from offset 1 for size - 2 bytes, leaving out the two marker bytes. The 12000 bytes of
    // Int32 values plus the 10000-byte block make the reader go past its buffer.
    ArchiveReader in(dir / "a.bin", 1, bytes.size() - 2);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(in.Int32(), i * 1000) << i;
    EXPECT_EQ(in.Block(), big);
    EXPECT_EQ(in.String(), "tail");
    EXPECT_TRUE(in);
    EXPECT_EQ(in.Remaining(), 0u);
    // The range ends here, so one more byte fails even though the file holds another.
    in.Byte();
    EXPECT_FALSE(in);
}

TEST(ArchiveEncoding, FileReaderSkipsForwardAcrossTheBuffer) {
    TempDir dir;
    Bytes bytes(20000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    WriteFileBytes(dir / "s.bin", std::string(bytes.begin(), bytes.end()));
    // Byte i holds i % 251, so each byte read shows the position it came from.
    ArchiveReader in(dir / "s.bin");
    in.Byte();
    // After one byte the position is 1; skipping 10 lands at 11.
    EXPECT_TRUE(in.Skip(10));
    EXPECT_EQ(in.Byte(), 11);
    EXPECT_TRUE(in.Skip(15000));
    // 1 + 10 + 1 + 15000 = 15012.
    EXPECT_EQ(in.Byte(), 15012 % 251);
    EXPECT_EQ(in.Position(), 15013u);
    // 15013 + 5000 passes the 20000-byte end, so the skip fails and the reader fails with it.
    EXPECT_FALSE(in.Skip(5000));
    EXPECT_FALSE(in);
}

TEST(ArchiveEncoding, MissingFileOrRangeOutsideTheFileFailsAtOnce) {
    TempDir dir;
    WriteFileBytes(dir / "f.bin", "abcd");
    EXPECT_FALSE(ArchiveReader(dir / "missing.bin"));
    // Offset 3 with length 2 needs five bytes of a four-byte file; offset 1 with length 3 ends
    // exactly at its end.
    EXPECT_FALSE(ArchiveReader(dir / "f.bin", 3, 2));
    EXPECT_FALSE(ArchiveReader(dir.Path().string()));  // a folder is no file
    EXPECT_TRUE(ArchiveReader(dir / "f.bin", 1, 3));
}

TEST(ArchiveEncoding, WriterToAnUncreatableFileFails) {
    TempDir dir;
    ArchiveWriter out(dir / "no-such-folder/f.bin");
    out.Int32(1);
    // The failure to open the file shows up at Close.
    EXPECT_FALSE(out.Close());
}
