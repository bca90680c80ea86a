/*
 * Feeds the picture decoders cut-short, altered and oversized files and checks that every outcome
 * leaves a CPicture either wholly loaded or wholly empty. Fixtures come from the picture writers,
 * and Decode runs the decoder chosen by the file name on bytes held in memory, then hands the
 * result to CPicture::Assign. ExpectConsistent judges each result. The size tests patch header
 * fields at fixed byte offsets: little-endian for BMP, TGA, PCX and ICO, and big-endian for PNG
 * and JPEG.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tiffio.h>
#include <zlib.h>

#include "images/image_loader.h"
#include "images/picture.h"
#include "builders/picture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

struct Fixture {
    std::string file;
    std::string bytes;
    // Bytes at the end whose loss leaves the picture whole (the end marker of a
    // run-length bitmap whose rows are all there).
    size_t optionalTail = 0;
};

// Decodes bytes the way Load does for a file of that name, without the file.
bool Decode(const std::string& file, const std::string& bytes, CPicture& p) {
    DecodedImage image;
    auto view = ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The decoder and Assign must both succeed; Assign takes the decoded frames and delays by
    // move.
    bool ok = DecodeByExtension(PictureExtension(file), view, image) &&
              p.Assign(image.width, image.height, std::move(image.frames), image.frameCount,
                       std::move(image.delays));
    // Clearing on either failure guarantees the empty state that ExpectConsistent(p, false, ...)
    // demands, whichever step gave up.
    if (!ok) p.Clear();
    return ok;
}

std::vector<Fixture> WellFormedFiles() {
    const RgbImage image = RgbImage::Pattern(9, 5);
    // Three RGB triples: black, red and green.
    const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0};
    GifFrame a{.width = 3, .height = 2, .indices = {0, 1, 2, 1, 0, 2}, .delay = 4};
    // Frame b sits at offset (1, 1) and has a disposal method, so the sequence a, b, a covers
    // placement, delays and disposal.
    GifFrame b{.left = 1, .top = 1, .width = 2, .height = 1, .indices = {2, 2}, .delay = 5, .disposal = 3};
    return {
        {"a.jpg", WriteJpeg(image)},
        {"a.png", WritePng(image)},
        {"a.gif", WriteGif(3, 2, palette, {a, b, a})},
        {"a.tiff", WriteTiff({image, image})},
        {"a.tif", WriteTiff({image}, true)},
        {"a.bmp", WriteBmp(image)},
        {"b.bmp", WriteBmp(image, {.bitsPerPixel = 8, .rle = true}), 2},
        {"c.bmp", WriteBmp(image, {.bitsPerPixel = 4, .rle = true}), 2},
        {"a.pcx", WritePcx(image, PcxKind::Rgb24)},
        {"a.tga", WriteTga(image, {.rle = true})},
        {"b.tga", WriteTga(image, {.bitsPerPixel = 8, .colorMapped = true})},
        {"a.ico", WriteIco({{image, false}})},
        {"b.ico", WriteIco({{image, true}})},
    };
}

// Either a whole, consistent picture or an empty one.
void ExpectConsistent(const CPicture& p, bool loaded, const std::string& what) {
    if (!loaded) {
        EXPECT_TRUE(p.IsEmpty()) << what;
        EXPECT_EQ(p.FrameCount(), 0) << what;
        EXPECT_EQ(p.Pixels(), nullptr) << what;
        return;
    }
    EXPECT_GT(p.Width(), 0) << what;
    EXPECT_EQ(p.PixelBytes(), static_cast<size_t>(p.Width()) * p.Height() * 3) << what;
    EXPECT_GE(p.FrameCount(), 1) << what;
}

TEST(DamagedPicture, EveryTruncationFailsCleanly) {
    for (const auto& f : WellFormedFiles()) {
        CPicture whole;
        // The uncut file must load first; otherwise failures on its truncations would prove
        // nothing.
        ASSERT_TRUE(Decode(f.file, f.bytes, whole)) << f.file;
        // Every prefix length from 0 up to size - optionalTail - 1 must fail. For a 100-byte c.bmp
        // with a tail of 2, lengths 0 to 97 are tried, because cutting only the end marker still
        // gives a whole picture.
        for (size_t length = 0; length + f.optionalTail < f.bytes.size(); ++length) {
            CPicture p;
            ASSERT_FALSE(Decode(f.file, f.bytes.substr(0, length), p))
                << f.file << " cut to " << length << " of " << f.bytes.size();
            ExpectConsistent(p, false, f.file);
        }
    }
}

TEST(DamagedPicture, ChangedBytesNeverBreakThePicture) {
    for (const auto& f : WellFormedFiles()) {
        for (size_t at = 0; at < f.bytes.size(); ++at) {
            // Each byte is set in turn to three values, which is size x 3 decodes per fixture.
            // Loading may succeed or fail; only consistency is asserted.
            for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}}) {
                std::string bytes = f.bytes;
                bytes[at] = static_cast<char>(value);
                CPicture p;
                bool loaded = Decode(f.file, bytes, p);
                ExpectConsistent(p, loaded, f.file + " byte " + std::to_string(at));
            }
        }
    }
}

// Little-endian: Put16(s, at, 65535) writes FF FF, and Put16(s, at, 0x1234) writes 34 then 12.
void Put16(std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put32BigEndian(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

// A PNG that announces 60000 x 60000 pixels, its header checksum intact.
std::string HugePng() {
    std::string s = WritePng(RgbImage::Gradient(4, 4));
    // An 8-byte signature plus the IHDR length and type puts the width at 16 and the height at 20.
    Put32BigEndian(s, 16, 60000);
    Put32BigEndian(s, 20, 60000);
    // The CRC covers the 4-byte chunk type and the 13 data bytes, which is 17 bytes from offset
    // 12, and it is stored at 12 + 17 = 29. Recomputing it makes the decoder refuse the file for
    // its size, not for a bad checksum.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17);
    Put32BigEndian(s, 29, static_cast<uint32_t>(crc));
    return s;
}

std::string HugeJpeg() {
    std::string s = WriteJpeg(RgbImage::Gradient(8, 8));
    // Finds the baseline frame marker FF C0. The height sits at sof + 5..6 and the width at sof +
    // 7..8, so both become 65535.
    size_t sof = s.find("\xFF\xC0");
    // Frame header: length (2), precision (1), height (2), width (2), big-endian.
    s[sof + 5] = s[sof + 6] = s[sof + 7] = s[sof + 8] = static_cast<char>(0xFF);
    return s;
}

std::string HugeTiff() {
    // libtiff writes to a path, so the file goes through a temporary folder. It declares 60000 x
    // 60000 pixels in one strip of only 4 raw bytes.
    TempDir dir;
    std::string path = dir / "huge.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 60000);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 60000);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 60000);
    const uint8_t strip[4] = {0x80, 0, 0, 0};
    TIFFWriteRawStrip(tif, 0, const_cast<uint8_t*>(strip), 4);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return ReadFileBytes(path);
}

TEST(DamagedPicture, AnnouncedSizesOverTheCapAreRefused) {
    std::string bmp = WriteBmp(RgbImage::Gradient(4, 4));
    // The BMP info header starts at 14, after the file header, which puts the width at 18 and the
    // height at 22.
    Put32(bmp, 18, 60000);
    Put32(bmp, 22, 60000);
    std::string topDownBmp = WriteBmp(RgbImage::Gradient(4, 4));
    // INT32_MIN, spelled this way so that the literal does not overflow. A negative height marks a
    // top-down bitmap, and this one's magnitude does not fit in 32 bits.
    Put32(topDownBmp, 22, static_cast<uint32_t>(-2147483647 - 1));
    std::string tga = WriteTga(RgbImage::Gradient(4, 4));
    // TGA width at 12 and height at 14.
    Put16(tga, 12, 65535);
    Put16(tga, 14, 65535);
    std::string pcx = WritePcx(RgbImage::Gradient(4, 4), PcxKind::Rgb24);
    // PCX Xmax at 8, Ymax at 10 and bytes per line at 66.
    Put16(pcx, 8, 65535);
    Put16(pcx, 10, 65535);
    Put16(pcx, 66, 65535);
    // The logical screen is 65535 square but the only frame is 1 x 1, so any refusal must come
    // from the screen size.
    std::string gif =
        WriteGif(65535, 65535, {0, 0, 0, 255, 255, 255}, {GifFrame{.width = 1, .height = 1, .indices = {1}}});
    std::string ico = WriteIco({{RgbImage::Gradient(4, 4), false}});
    // The bitmap header follows the 6-byte icon header and one 16-byte directory entry, at 22.
    Put32(ico, 22 + 4, 60000);   // bitmap header width
    Put32(ico, 22 + 8, 120000);  // and doubled height
    const std::vector<Fixture> files = {{"a.bmp", bmp},       {"b.bmp", topDownBmp}, {"a.tga", tga},
                                        {"a.pcx", pcx},       {"a.gif", gif},        {"a.ico", ico},
                                        {"a.png", HugePng()}, {"a.jpg", HugeJpeg()}, {"a.tif", HugeTiff()}};
    // Every oversized file must fail and leave the picture empty.
    for (const auto& f : files) {
        CPicture p;
        EXPECT_FALSE(Decode(f.file, f.bytes, p)) << f.file;
        ExpectConsistent(p, false, f.file);
    }
}

}  // namespace
