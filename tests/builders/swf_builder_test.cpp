// The SWF builder writes the published file format: these tests read its output back
// with plain byte arithmetic, independent of the engine.
#include "builders/swf_builder.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <cstring>

#include "builders/swf_jpeg.h"

using namespace swfbuild;

namespace {

uint32_t U16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}
uint32_t U32(const std::string& s, size_t at) { return U16(s, at) | U16(s, at + 2) << 16; }

std::string Inflate(const std::string& packed, size_t size) {
    std::string out(size, '\0');
    uLongf outSize = size;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    out.resize(outSize);
    return out;
}

std::string UnLzma(const std::string& propsAndData, uint64_t size) {
    std::string alone = propsAndData.substr(0, 5);
    for (int i = 0; i < 8; ++i) alone.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    alone += propsAndData.substr(5);
    lzma_stream strm = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_alone_decoder(&strm, UINT64_MAX), LZMA_OK);
    std::string out(size, '\0');
    strm.next_in = reinterpret_cast<const uint8_t*>(alone.data());
    strm.avail_in = alone.size();
    strm.next_out = reinterpret_cast<uint8_t*>(out.data());
    strm.avail_out = out.size();
    lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    EXPECT_EQ(ret, LZMA_STREAM_END);
    out.resize(size - strm.avail_out);
    lzma_end(&strm);
    return out;
}

struct TagInfo {
    uint32_t code;
    std::string body;
};

// Where the frame rate starts: after the signature, length and stage rectangle.
size_t AfterStageRect(const std::string& fws) {
    size_t rectBits = static_cast<uint8_t>(fws[8]) >> 3;
    return 8 + (5 + 4 * rectBits + 7) / 8;
}

// The tags after the header of an uncompressed movie, End included.
std::vector<TagInfo> Tags(const std::string& fws) {
    size_t pos = AfterStageRect(fws) + 4;
    std::vector<TagInfo> tags;
    while (pos + 2 <= fws.size()) {
        uint32_t head = U16(fws, pos);
        pos += 2;
        uint32_t length = head & 0x3F;
        if (length == 0x3F) {
            length = U32(fws, pos);
            pos += 4;
        }
        EXPECT_LE(pos + length, fws.size());
        tags.push_back({head >> 6, fws.substr(pos, length)});
        pos += length;
        if ((head >> 6) == 0) break;
    }
    EXPECT_EQ(pos, fws.size()) << "bytes after the End tag";
    return tags;
}

}  // namespace

TEST(SwfBuilder, WritesTheHeaderOfAStandardStage) {
    SwfBuilder swf(6, 550, 400, 12);
    swf.ShowFrame();
    swf.ShowFrame();
    std::string bytes = swf.Bytes();
    // "FWS", version 6, the file length, the 550x400 stage rectangle in 15-bit fields,
    // 12.0 frames per second and 2 frames.
    const unsigned char expected[] = {'F',  'W',  'S',  6,    0,    0,    0,    0,    0x78, 0x00, 0x05,
                                      0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x0C, 0x02, 0x00};
    ASSERT_GE(bytes.size(), sizeof expected);
    for (size_t i = 0; i < sizeof expected; ++i) {
        if (i >= 4 && i < 8) continue;
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << "byte " << i;
    }
    EXPECT_EQ(U32(bytes, 4), bytes.size());
    // Two ShowFrame tags and End.
    EXPECT_EQ(bytes.substr(sizeof expected), std::string("\x40\x00\x40\x00\x00\x00", 6));
}

TEST(SwfBuilder, CompressedFormsHoldTheSameMovie) {
    SwfBuilder swf(8, 320, 240, 30);
    ShapeBuilder shape;
    shape.Rect(0, 0, 40, 40, shape.AddFill(FillStyle::Solid({10, 20, 30, 255})));
    swf.Place(swf.DefineShape(shape), 1);
    swf.ShowFrame();
    std::string plain = swf.Bytes(Compression::None);
    std::string zlib = swf.Bytes(Compression::Zlib);
    std::string lzma = swf.Bytes(Compression::Lzma);

    EXPECT_EQ(zlib.substr(0, 3), "CWS");
    EXPECT_EQ(lzma.substr(0, 3), "ZWS");
    for (const std::string* packed : {&zlib, &lzma}) {
        EXPECT_EQ((*packed)[3], 8);
        EXPECT_EQ(U32(*packed, 4), plain.size());
    }
    EXPECT_EQ(Inflate(zlib.substr(8), plain.size() - 8), plain.substr(8));
    EXPECT_EQ(U32(lzma, 8), lzma.size() - 17);
    EXPECT_EQ(UnLzma(lzma.substr(12), plain.size() - 8), plain.substr(8));
}

TEST(SwfBuilder, WritesMatricesAsBitFields) {
    SwfBuilder swf(6, 100, 100, 12);
    swf.Place(1, 1, Matrix::Translate(10, 10));
    auto tags = Tags(swf.Bytes());
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].code, static_cast<uint32_t>(TagCode::PlaceObject2));
    // Flags (matrix, character), depth 1, character 1, then no scale, no rotation,
    // 9-bit translation of 200 twips each way.
    EXPECT_EQ(tags[0].body, std::string("\x06\x01\x00\x01\x00\x12\xC8\x64\x00", 9));
}

TEST(SwfBuilder, CountsFramesOfSpritesAndTheMovieApart) {
    SwfBuilder swf(6, 100, 100, 12);
    SpriteBuilder sprite = swf.Sprite();
    for (int i = 0; i < 3; ++i) sprite.ShowFrame();
    uint16_t id = swf.DefineSprite(sprite);
    swf.Place(id, 1);
    swf.ShowFrame();
    std::string bytes = swf.Bytes();
    auto tags = Tags(bytes);
    ASSERT_EQ(tags[0].code, static_cast<uint32_t>(TagCode::DefineSprite));
    EXPECT_EQ(U16(tags[0].body, 0), id);
    EXPECT_EQ(U16(tags[0].body, 2), 3u);
    // The sprite's own tags: three ShowFrames and End.
    EXPECT_EQ(tags[0].body.substr(4), std::string("\x40\x00\x40\x00\x40\x00\x00\x00", 8));
    EXPECT_EQ(U16(bytes, AfterStageRect(bytes) + 2), 1u);  // the movie's frame count
}

TEST(SwfBuilder, GivesEachDefinitionItsOwnId) {
    SwfBuilder swf(8, 100, 100, 12);
    ShapeBuilder shape;
    shape.Rect(0, 0, 10, 10, shape.AddFill(FillStyle::Solid({1, 2, 3, 255})));
    Font font;
    font.glyphs.push_back(Glyph::Box('A'));
    std::vector<uint16_t> ids{swf.DefineShape(shape, 1),
                              swf.DefineShape(shape, 4),
                              swf.DefineBitsLossless(Picture::Filled(2, 2, {9, 9, 9, 255}), true),
                              swf.DefineBitsJpeg3(Picture::Filled(8, 8, {9, 9, 9, 128})),
                              swf.DefineBits(Picture::Filled(8, 8, {9, 9, 9, 255})),
                              swf.DefineFont(font, 3)};
    ids.push_back(swf.DefineText({TextRun{ids.back(), 20, {0, 0, 0, 255}, 0, 20, "AA"}}, 2));
    auto tags = Tags(swf.Bytes());
    std::vector<uint32_t> codes;
    std::vector<uint32_t> tagIds;
    for (const auto& t : tags) {
        codes.push_back(t.code);
        if (t.code != static_cast<uint32_t>(TagCode::JPEGTables) && t.code != 0)
            tagIds.push_back(U16(t.body, 0));
    }
    EXPECT_EQ(codes, (std::vector<uint32_t>{2, 83, 36, 35, 8, 6, 75, 33, 0}));
    EXPECT_EQ(tagIds, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.end()), tagIds);
}

TEST(SwfBuilder, SplitsJpegIntoTablesAndAnAbbreviatedImage) {
    SplitJpeg jpeg = EncodeJpegSplit(Picture::Filled(16, 16, {200, 100, 50, 255}));
    auto has = [](const std::string& s, unsigned char marker) {
        return s.find(std::string{'\xFF', static_cast<char>(marker)}) != std::string::npos;
    };
    EXPECT_EQ(jpeg.tables.substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(has(jpeg.tables, 0xDB));   // quantisation tables
    EXPECT_TRUE(has(jpeg.tables, 0xC4));   // Huffman tables
    EXPECT_FALSE(has(jpeg.tables, 0xC0));  // no frame
    EXPECT_EQ(jpeg.image.substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(has(jpeg.image, 0xC0));
    EXPECT_FALSE(has(jpeg.image, 0xDB));
}

TEST(SwfBuilder, WritesColourTablesWithRowsPaddedToFourBytes) {
    SwfBuilder swf(8, 100, 100, 12);
    Picture picture = Picture::Filled(3, 2, {255, 0, 0, 255});
    picture.At(1, 1) = {0, 0, 255, 255};
    swf.DefineBitsLossless(picture, false, LosslessFormat::Colormapped8);
    auto tags = Tags(swf.Bytes());
    ASSERT_EQ(tags[0].code, static_cast<uint32_t>(TagCode::DefineBitsLossless));
    const std::string& body = tags[0].body;
    EXPECT_EQ(body[2], 3);        // colour-mapped
    EXPECT_EQ(U16(body, 3), 3u);  // width
    EXPECT_EQ(U16(body, 5), 2u);  // height
    EXPECT_EQ(body[7], 1);        // two colours, stored as count - 1
    EXPECT_EQ(Inflate(body.substr(8), 64),
              std::string("\xFF\x00\x00\x00\x00\xFF"  // red, blue
                          "\x00\x00\x00\x00"          // row 1: red red red, padding
                          "\x00\x01\x00\x00",         // row 2: red blue red, padding
                          14));
}
