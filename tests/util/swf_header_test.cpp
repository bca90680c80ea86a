/*
 * Tests SWF header parsing against movies built with swfbuild. ReadSwfSignature reads the leading
 * bytes into an SwfHeader (compression, version and, for an uncompressed movie, the file length)
 * and refuses any other or shorter start. ReadSwfFrameHeader reads the uncompressed body after it:
 * the stage rectangle, the 8.8 frame rate and the frame count. It also records in tagsOffset where
 * the tags begin, counted from the start of the file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "builders/swf_builder.h"
#include "builders/swf_writer.h"
#include "util/swf_header.h"

namespace {

// Views the string's bytes without copying, so the span is valid only while the string lives and
// is passed straight into a call.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A frame header of an uncompressed body: the rectangle, 8.8 rate, count, then a tag.
std::string FrameHeader(int xMin, int xMax, int yMin, int yMax, double rate, int count) {
    swfbuild::SwfWriter out;
    out.Rect(xMin, xMax, yMin, yMax);
    out.Fixed8(rate);
    out.UI16(static_cast<std::uint32_t>(count));
    out.UI16(0x0040);  // ShowFrame, where the tags start
    return out.Data();
}

}  // namespace

TEST(SwfSignature, NamesTheCompressionOfEachSignature) {
    using swfbuild::Compression;
    for (auto [compression, expected] :
         std::vector<std::pair<Compression, SwfCompression>>{{Compression::None, SwfCompression::None},
                                                             {Compression::Zlib, SwfCompression::Zlib},
                                                             {Compression::Lzma, SwfCompression::Lzma}}) {
        swfbuild::SwfBuilder swf(7, 320, 240, 12);
        swf.ShowFrame();
        std::string movie = swf.Bytes(compression);
        SwfHeader header;
        ASSERT_TRUE(ReadSwfSignature(Bytes(movie), header)) << movie.substr(0, 3);
        EXPECT_EQ(header.compression, expected);
        EXPECT_EQ(header.version, 7);
        // Only for the uncompressed movie does the length field equal the bytes produced, so it is
        // checked only there.
        if (compression == Compression::None) {
            EXPECT_EQ(header.fileLength, movie.size());
        }
    }
}

TEST(SwfSignature, RefusesOtherAndShortStarts) {
    // A foreign signature, an unknown third letter, lower case, a seven-byte start and an empty
    // string must each be refused.
    for (std::string start :
         {std::string("GIF89a\0\0", 8), std::string("FWX\x06\x10\0\0\0", 8),
          std::string("fws\x06\x10\0\0\0", 8), std::string("FWS\x06\x10\0\0", 7), std::string()}) {
        SwfHeader header;
        EXPECT_FALSE(ReadSwfSignature(Bytes(start), header)) << start;
    }
}

TEST(SwfFrameHeader, ReadsRectangleRateAndCountOfAnyFieldWidth) {
    struct Case {
        int xMin, xMax, yMin, yMax;
        double rate;
        int count;
    };
    // Values up to ±2^30 need rectangle fields of up to 31 bits. 255.99609375 is the largest 8.8
    // rate, 65535/256. A yMin above yMax is still read as given.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, 0, 0},
                                           {0, 11000, 0, 8000, 24, 1},
                                           {-20, 20, -1, 1, 12.5, 65535},
                                           {-1073741824, 1073741823, 5, -7, 255.99609375, 300}}) {
        std::string body = FrameHeader(c.xMin, c.xMax, c.yMin, c.yMax, c.rate, c.count);
        SwfHeader header;
        ASSERT_TRUE(ReadSwfFrameHeader(Bytes(body), header)) << c.xMax;
        EXPECT_EQ(header.frameSize.xMin, c.xMin);
        EXPECT_EQ(header.frameSize.xMax, c.xMax);
        EXPECT_EQ(header.frameSize.yMin, c.yMin);
        EXPECT_EQ(header.frameSize.yMax, c.yMax);
        EXPECT_DOUBLE_EQ(header.frameRate, c.rate);
        EXPECT_EQ(header.frameCount, c.count);
        // tagsOffset counts the signature bytes plus the header, so the 2 bytes of the trailing
        // ShowFrame tag are subtracted.
        EXPECT_EQ(header.tagsOffset, kSwfSignatureBytes + body.size() - 2);
    }
}

TEST(SwfFrameHeader, ABodyEndingInsideTheHeaderFails) {
    std::string body = FrameHeader(0, 11000, 0, 8000, 24, 10);
    std::size_t whole = body.size() - 2;  // without the tag
    // Cuts at 0, 1, four short and one short of the header end must all fail, while the whole
    // header without the tag succeeds.
    for (std::size_t cut : {std::size_t(0), std::size_t(1), whole - 4, whole - 1}) {
        SwfHeader header;
        EXPECT_FALSE(ReadSwfFrameHeader(Bytes(body.substr(0, cut)), header)) << cut;
    }
    SwfHeader header;
    EXPECT_TRUE(ReadSwfFrameHeader(Bytes(body.substr(0, whole)), header));
}
