/*
 * Checks the path from raw SWF bytes to a movie. Headers are read for uncompressed, zlib and LZMA
 * files, and foreign or short input is refused. A compressed body is kept within its announced
 * length, a tag stream ends where a tag overruns it, and a truncated movie keeps the frames read
 * before the cut.
 */
#include <gtest/gtest.h>

#include "flash/movie_definition.h"
#include "flash/swf/swf_file.h"
#include "flash/swf/tag_reader.h"
#include "builders/swf_builder.h"

namespace {

// Views the string's bytes without copying, so the string must outlive the span.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A version 8, 320 by 240, 15 fps movie with two empty frames.
std::string TwoFrameMovie(swfbuild::Compression compression) {
    swfbuild::SwfBuilder swf(8, 320, 240, 15);
    swf.ShowFrame();
    swf.ShowFrame();
    return swf.Bytes(compression);
}

}  // namespace

TEST(SwfFile, ReadsTheHeaderOfEveryCompression) {
    for (auto compression :
         {swfbuild::Compression::None, swfbuild::Compression::Zlib, swfbuild::Compression::Lzma}) {
        std::string bytes = TwoFrameMovie(compression);
        auto file = flash::swf::ReadSwfFile(Bytes(bytes));
        ASSERT_TRUE(file) << int(compression);
        EXPECT_EQ(file->header.version, 8);
        EXPECT_EQ(file->header.frameCount, 2);
        EXPECT_DOUBLE_EQ(file->header.frameRate, 15);
        // The frame rectangle is stored in twips, 20 per pixel.
        EXPECT_EQ(file->header.frameRect.Width(), 320 * 20);
        EXPECT_EQ(file->header.frameRect.Height(), 240 * 20);
        int shows = 0;
        flash::swf::TagReader tags(file->Tags());
        while (auto tag = tags.Next()) shows += tag->Code() == flash::swf::TagCode::ShowFrame;
        EXPECT_EQ(shows, 2);
    }
}

TEST(SwfFile, RefusesWhatIsNoSwf) {
    // A foreign signature, a bare three-byte signature, and a compressed header followed by bytes
    // that are no valid stream.
    for (std::string bytes :
         {std::string("GIF89a......"), std::string("FWS"), std::string("CWS\x08\x20\0\0\0garbage", 15)})
        EXPECT_FALSE(flash::swf::ReadSwfFile(Bytes(bytes))) << bytes;
}

TEST(SwfFile, CompressedBodyIsBoundedByTheAnnouncedLength) {
    std::string bytes = TwoFrameMovie(swfbuild::Compression::Zlib);
    // Announce a body shorter than the real one: decompression stops there.
    uint32_t shortLength = 8 + 6;
    // Bytes 4 to 7 hold the total length low byte first; 14 is the 8-byte header plus 6 body
    // bytes.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char(shortLength >> (8 * i));
    auto file = flash::swf::ReadSwfFile(Bytes(bytes));
    // Either refusing the file or keeping no more than the announced bytes passes.
    if (file) EXPECT_LE(file->bytes.size(), shortLength);
}

TEST(TagReader, ATagLongerThanTheStreamEndsIt) {
    // ShowFrame, then a DoAction announcing 50 bytes with only 3 present.
    std::vector<uint8_t> stream{0x40, 0x00, uint8_t((12 << 6) | 0x3F), uint8_t(12 >> 2), 50, 0, 0, 0, 1,
                                2,    3};
    flash::swf::TagReader tags(stream);
    auto first = tags.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Code(), flash::swf::TagCode::ShowFrame);
    EXPECT_FALSE(tags.Next());
    // Damaged separates a stop on a bad tag from a clean end of stream.
    EXPECT_TRUE(tags.Damaged());
}

TEST(MovieDefinition, TruncatedMovieKeepsTheFramesBeforeTheDamage) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    swfbuild::ShapeBuilder box;
    box.Rect(0, 0, 10, 10, box.AddFill(swfbuild::FillStyle::Solid({255, 0, 0})));
    uint16_t id = swf.DefineShape(box);
    swf.Place(id, 1);
    swf.ShowFrame();
    swf.DoAction(std::vector<uint8_t>(200, 0x07));
    swf.ShowFrame();
    std::string bytes = swf.Bytes();
    // The last 150 bytes fall inside the 200-byte action tag, so the shape, its placement and the
    // first ShowFrame remain.
    bytes.resize(bytes.size() - 150);  // cut inside the DoAction
    auto movie = flash::MovieDefinition::FromSwf(Bytes(bytes));
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->Find(id));
    ASSERT_GE(movie->Root().FrameCount(), 1);
    // The first frame holds exactly one operation, the placement at depth 1.
    EXPECT_EQ(movie->Root().frames[0].ops.size(), 1u);
}
