/*
 * Writes pictures to a temporary folder and loads them through CPicture::Load, checking sizes,
 * pixels, frame counts and delays against the RgbImage each file was made from. The file name's
 * extension chooses the decoder. The .jpg family goes to a content decoder that also accepts PNG,
 * BMP and GIF bytes, while every other extension reads only its own format. The tests also fix
 * TIFF page handling and its size limit, GIF animation and interlacing, icon entries, and how
 * QueryImageSize reads sizes from content alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "images/picture.h"
#include "builders/picture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Expects the picture to hold exactly the image, pixel for pixel.
void ExpectPixels(const CPicture& picture, const RgbImage& image, const std::string& what) {
    // ASSERTs stop the test before the loop can index a missing or smaller buffer.
    ASSERT_EQ(picture.Width(), image.width) << what;
    ASSERT_EQ(picture.Height(), image.height) << what;
    ASSERT_NE(picture.Pixels(), nullptr) << what;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Pixels are packed RGB rows with no padding. For example, (2, 1) in a 13-wide picture
            // starts at (13 + 2) x 3 = 45.
            const uint8_t* got = picture.Pixels() + (static_cast<size_t>(y) * image.width + x) * 3;
            const uint8_t* want = image.At(x, y);
            // ASSERT stops at the first wrong pixel, so a bad decode reports one pixel rather than
            // every one.
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                << what << " at (" << x << ", " << y << "): got " << int(got[0]) << "," << int(got[1]) << ","
                << int(got[2]) << " want " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
        }
}

// Applies f to every channel byte. It builds the expected image for formats that keep fewer bits
// per channel.
RgbImage Map(const RgbImage& image, uint8_t (*f)(uint8_t)) {
    RgbImage out = image;
    for (auto& v : out.rgb) v = f(v);
    return out;
}

// The bytes are written under the given name because Load picks its decoder from that name.
bool LoadBytes(CPicture& picture, const TempDir& dir, const std::string& name, const std::string& bytes) {
    WriteFileBytes(dir / name, bytes);
    return picture.Load(dir / name);
}

struct LosslessCase {
    std::string name;
    std::string file;  // file name, which picks the decoder
    std::string bytes;
    RgbImage expected;
};

TEST(PictureLoad, LosslessFormatsDecodeEveryPixel) {
    // 13 x 7: odd sizes exercise row padding and partial bytes of packed pixels.
    const RgbImage image = RgbImage::Pattern(13, 7);
    const RgbImage two = RgbImage::Pattern(13, 7, 2);
    const RgbImage greyImage = [] {
        RgbImage g = RgbImage::Gradient(13, 7);
        // Copying red into green and blue makes every pixel grey, which the 8-bit grey TGA can
        // hold exactly.
        for (size_t i = 0; i < g.rgb.size(); i += 3) g.rgb[i + 1] = g.rgb[i + 2] = g.rgb[i];
        return g;
    }();
    const RgbImage gradient = RgbImage::Gradient(13, 7);
    auto mono = [] {
        RgbImage m = RgbImage::Pattern(13, 7, 8);
        for (size_t i = 0; i < m.rgb.size(); i += 3) {
            // 382 is just under half of 3 x 255 = 765. For example, (200, 100, 90) sums to 390 and
            // turns white. The expected image is already two-valued, as mono PCX stores.
            uint8_t v = (m.rgb[i] + m.rgb[i + 1] + m.rgb[i + 2]) > 382 ? 255 : 0;
            m.rgb[i] = m.rgb[i + 1] = m.rgb[i + 2] = v;
        }
        return m;
    }();
    const std::vector<LosslessCase> cases = {
        {"png", "a.png", WritePng(gradient), gradient},
        {"bmp 1 bit", "a.bmp", WriteBmp(two, {.bitsPerPixel = 1}), two},
        {"bmp 4 bits", "a.bmp", WriteBmp(image, {.bitsPerPixel = 4}), image},
        {"bmp 8 bits", "a.bmp", WriteBmp(image, {.bitsPerPixel = 8}), image},
        {"bmp 8 bits core header", "a.bmp", WriteBmp(image, {.bitsPerPixel = 8, .coreHeader = true}), image},
        {"bmp 16 bits 5-5-5", "a.bmp", WriteBmp(gradient, {.bitsPerPixel = 16}), Map(gradient, Through5Bits)},
        {"bmp 24 bits", "a.bmp", WriteBmp(gradient), gradient},
        {"bmp 24 bits top-down", "a.bmp", WriteBmp(gradient, {.topDown = true}), gradient},
        {"bmp 32 bits", "a.bmp", WriteBmp(gradient, {.bitsPerPixel = 32}), gradient},
        {"bmp 32 bits bit fields", "a.bmp", WriteBmp(gradient, {.bitsPerPixel = 32, .bitFields = true}),
         gradient},
        {"bmp rle8", "a.bmp", WriteBmp(image, {.bitsPerPixel = 8, .rle = true}), image},
        {"bmp rle4", "a.bmp", WriteBmp(image, {.bitsPerPixel = 4, .rle = true}), image},
        {"pcx 8 bits palette", "a.pcx", WritePcx(image, PcxKind::Palette8), image},
        {"pcx 24 bits", "a.pcx", WritePcx(gradient, PcxKind::Rgb24), gradient},
        {"pcx 24 bits unencoded", "a.pcx", WritePcx(gradient, PcxKind::Rgb24, false), gradient},
        {"pcx mono", "a.pcx", WritePcx(mono, PcxKind::Mono), mono},
        {"pcx 16 colours in planes", "a.pcx", WritePcx(image, PcxKind::Ega16), image},
        {"tga 24 bits", "a.tga", WriteTga(gradient), gradient},
        {"tga 32 bits top origin", "a.tga", WriteTga(gradient, {.bitsPerPixel = 32, .topOrigin = true}),
         gradient},
        {"tga 24 bits rle", "a.tga", WriteTga(image, {.rle = true}), image},
        {"tga 16 bits", "a.tga", WriteTga(gradient, {.bitsPerPixel = 16}), Map(gradient, Through5Bits)},
        {"tga colour map rle", "a.tga",
         WriteTga(image, {.bitsPerPixel = 8, .rle = true, .colorMapped = true}), image},
        {"tga grey", "a.tga", WriteTga(greyImage, {.bitsPerPixel = 8, .grey = true}), greyImage},
        {"tif", "a.tif", WriteTiff({gradient}), gradient},
        {"tif lzw", "a.tif", WriteTiff({gradient}, true), gradient},
        {"ico bitmap", "a.ico", WriteIco({{gradient, false}}), gradient},
        {"ico png", "a.ico", WriteIco({{gradient, true}}), gradient},
    };
    TempDir dir;
    for (const auto& c : cases) {
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, dir, c.file, c.bytes)) << c.name;
        // A single-image format gives one frame and no separate frame array.
        EXPECT_EQ(picture.FrameCount(), 1) << c.name;
        EXPECT_EQ(picture.AllFrames(), nullptr) << c.name;
        ExpectPixels(picture, c.expected, c.name);
    }
}

TEST(PictureLoad, Bmp16BitFieldsUseTheirMasks) {
    const RgbImage gradient = RgbImage::Gradient(9, 5);
    RgbImage expected = gradient;
    for (size_t i = 0; i < expected.rgb.size(); i += 3) {
        expected.rgb[i] = Through5Bits(expected.rgb[i]);
        // In 5-6-5, green keeps six bits while red and blue keep five.
        expected.rgb[i + 1] = Through6Bits(expected.rgb[i + 1]);
        expected.rgb[i + 2] = Through5Bits(expected.rgb[i + 2]);
    }
    TempDir dir;
    CPicture picture;
    ASSERT_TRUE(
        LoadBytes(picture, dir, "a.bmp", WriteBmp(gradient, {.bitsPerPixel = 16, .bitFields = true})));
    ExpectPixels(picture, expected, "bmp 5-6-5");
}

// JPEG is lossy: every channel must come back close to what was written.
TEST(PictureLoad, JpegDecodesCloseToTheOriginal) {
    const RgbImage image = RgbImage::Gradient(40, 24);
    TempDir dir;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, dir, "photo.jpg", WriteJpeg(image, 100)));
    ASSERT_EQ(picture.Width(), 40);
    ASSERT_EQ(picture.Height(), 24);
    EXPECT_EQ(picture.FrameCount(), 1);
    for (size_t i = 0; i < image.rgb.size(); ++i)
        ASSERT_NEAR(picture.Pixels()[i], image.rgb[i], 8) << "byte " << i;
}

TEST(PictureLoad, ExtensionChoosesTheDecoderWithoutRegardToCase) {
    const RgbImage image = RgbImage::Gradient(8, 6);
    const std::string jpeg = WriteJpeg(image), png = WritePng(image), bmp = WriteBmp(image);
    struct Case {
        std::string file;
        const std::string* bytes;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"PHOTO.JPG", &jpeg, true},
        {"photo.jpg", &jpeg, true},
        {"photo.Jpeg", &jpeg, true},
        {"photo.jif", &jpeg, true},
        {"image", &jpeg, false},
        {"photo.jpg.txt", &jpeg, false},
        {".jpg", &jpeg, false},
        {"PIC.PNG", &png, true},
        {"pic.BmP", &bmp, true},
        // The content decoder recognises PNG and BMP bytes in a .jpg file ...
        {"png-inside.jpg", &png, true},
        {"bmp-inside.jpeg", &bmp, true},
        // ... but the by-format decoders read only the format their extension names.
        {"jpeg-inside.png", &jpeg, false},
        {"png-inside.bmp", &png, false},
        {"png-inside.tga", &png, false},
        {"png-inside.gif", &png, false},
        {"png-inside.tif", &png, false},
        {"bmp-inside.ico", &bmp, false},
        {"bmp-inside.pcx", &bmp, false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        CPicture picture;
        EXPECT_EQ(LoadBytes(picture, dir, c.file, *c.bytes), c.loads) << c.file;
        // A refused load leaves width 0, no frames and null pixels; a successful one gives the
        // full 8-pixel width.
        EXPECT_EQ(picture.Width(), c.loads ? 8 : 0) << c.file;
        EXPECT_EQ(picture.FrameCount(), c.loads ? 1 : 0) << c.file;
        EXPECT_EQ(picture.Pixels() == nullptr, !c.loads) << c.file;
    }
}

TEST(PictureLoad, ExtensionIsTakenFromTheFileNameNotTheFolder) {
    TempDir dir;
    // The folder's name ends in .jpg but the file inside has no extension, and the load fails;
    // only the last path component is looked at.
    std::filesystem::create_directory(dir.Path() / "photos.jpg");
    WriteFileBytes(dir / "photos.jpg/picture", WriteJpeg(RgbImage::Gradient(4, 4)));
    CPicture picture;
    EXPECT_FALSE(picture.Load(dir / "photos.jpg/picture"));
}

// With alpha values 0, 128 and 255, the content decoder blacks out only the fully transparent
// pixel, while the PNG decoder ignores alpha altogether.
TEST(PictureLoad, PngThroughTheContentDecoderBlacksOutTransparentPixels) {
    RgbImage image = RgbImage::Solid(3, 1, 200, 100, 50);
    const std::vector<uint8_t> alpha = {0, 128, 255};
    TempDir dir;
    CPicture byContent, byFormat;
    ASSERT_TRUE(LoadBytes(byContent, dir, "a.jpg", WritePng(image, alpha)));
    ASSERT_TRUE(LoadBytes(byFormat, dir, "a.png", WritePng(image, alpha)));
    const std::vector<uint8_t> content(byContent.Pixels(), byContent.Pixels() + 9);
    const std::vector<uint8_t> format(byFormat.Pixels(), byFormat.Pixels() + 9);
    EXPECT_EQ(content, (std::vector<uint8_t>{0, 0, 0, 200, 100, 50, 200, 100, 50}));
    EXPECT_EQ(format, (std::vector<uint8_t>{200, 100, 50, 200, 100, 50, 200, 100, 50}));
}

// A 4 x 2 animation over a palette of black, red, green, blue, white.
std::string ThreeFrameGif() {
    // Five triples for indices 0 to 4; transparentIndex 2 below makes green transparent.
    const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    GifFrame first{.left = 0,
                   .top = 0,
                   .width = 4,
                   .height = 2,
                   .indices = {0, 1, 1, 2, 4, 4, 3, 3},
                   .delay = 10,
                   .transparentIndex = 2};
    // Covers only the right half; keeps the rest of frame 0 underneath.
    GifFrame second{.left = 2,
                    .top = 0,
                    .width = 2,
                    .height = 2,
                    .indices = {3, 3, 0, 0},
                    .delay = 25,
                    .transparentIndex = -1,
                    .disposal = 2};
    // The third frame paints the bottom row red with index 1.
    GifFrame third{.left = 0, .top = 1, .width = 4, .height = 1, .indices = {1, 1, 1, 1}, .delay = 7};
    return WriteGif(4, 2, palette, {first, second, third});
}

// An index with no frame gives an empty vector, so it compares unequal to any real frame.
std::vector<uint8_t> Frame(const CPicture& picture, int index) {
    const uint8_t* p = picture.FramePixels(index);
    return p ? std::vector<uint8_t>(p, p + picture.Width() * picture.Height() * 3) : std::vector<uint8_t>{};
}

TEST(PictureLoad, AnimatedGifKeepsEveryFrameAndItsDelay) {
    TempDir dir;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, dir, "anim.gif", ThreeFrameGif()));
    ASSERT_EQ(picture.Width(), 4);
    ASSERT_EQ(picture.Height(), 2);
    ASSERT_EQ(picture.FrameCount(), 3);
    ASSERT_NE(picture.AllFrames(), nullptr);
    EXPECT_EQ(picture.FrameDelay(0), 10);
    EXPECT_EQ(picture.FrameDelay(1), 25);
    EXPECT_EQ(picture.FrameDelay(2), 7);
    // Asking for a delay past the last frame gives 0.
    EXPECT_EQ(picture.FrameDelay(3), 0);

    // Opaque black is (1, 0, 0); the transparent index (green here) reads (0, 0, 0).
    const std::vector<uint8_t> frame0 = {1,   0,   0,   255, 0,   0,   255, 0, 0,   0, 0, 0,
                                         255, 255, 255, 255, 255, 255, 0,   0, 255, 0, 0, 255};
    // Frame 1 drew blue over the right half; frame 0's left half shows through.
    const std::vector<uint8_t> frame1 = {1,   0,   0,   255, 0,   0,   0, 0, 255, 0, 0, 255,
                                         255, 255, 255, 255, 255, 255, 1, 0, 0,   1, 0, 0};
    // Frame 1 was disposed to the background: its area is transparent again.
    const std::vector<uint8_t> frame2 = {1,   0, 0, 255, 0, 0, 0,   0, 0, 0,   0, 0,
                                         255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    // Frame 0's top row uses indices 0, 1, 1, 2, which gives (1, 0, 0), red, red and then (0, 0,
    // 0) for the transparent green. Opaque black is stored as 1 so that only transparent pixels
    // read all zeros.
    EXPECT_EQ(Frame(picture, 0), frame0);
    EXPECT_EQ(Frame(picture, 1), frame1);
    EXPECT_EQ(Frame(picture, 2), frame2);
    // Right after loading, Pixels() shows frame 0.
    EXPECT_EQ(std::vector<uint8_t>(picture.Pixels(), picture.Pixels() + 24), frame0);

    // SelectFrame changes what Pixels() returns; index 3 is past the last of three frames and is
    // refused.
    ASSERT_TRUE(picture.SelectFrame(2));
    EXPECT_EQ(std::vector<uint8_t>(picture.Pixels(), picture.Pixels() + 24), frame2);
    EXPECT_FALSE(picture.SelectFrame(3));
}

// This is the same animation, but only its first frame is kept, and opaque black stays (0, 0, 0),
// the same as the transparent pixel.
TEST(PictureLoad, GifInAJpgFileGivesItsFirstFrameWithoutMarkingBlack) {
    TempDir dir;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, dir, "anim.jpg", ThreeFrameGif()));
    EXPECT_EQ(picture.FrameCount(), 1);
    const std::vector<uint8_t> frame0 = {0,   0,   0,   255, 0,   0,   255, 0, 0,   0, 0, 0,
                                         255, 255, 255, 255, 255, 255, 0,   0, 255, 0, 0, 255};
    EXPECT_EQ(std::vector<uint8_t>(picture.Pixels(), picture.Pixels() + 24), frame0);
}

TEST(PictureLoad, InterlacedGifRowsLandInPlace) {
    RgbImage expected = RgbImage::Solid(3, 11, 0, 0, 0);
    GifFrame frame;
    frame.width = 3;
    frame.height = 11;
    frame.interlaced = true;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows cycle red, green and blue with index y % 3 + 1. Eleven rows fill all four
            // interlace passes (0, 8; 4; 2, 6, 10; then the odd rows), so any row written to the
            // wrong place shows the wrong colour.
            frame.indices.push_back(static_cast<uint8_t>(y % 3 + 1));
            expected.Set(x, y, y % 3 == 0 ? 255 : 0, y % 3 == 1 ? 255 : 0, y % 3 == 2 ? 255 : 0);
        }
    TempDir dir;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, dir, "i.gif",
                          WriteGif(3, 11, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, {frame})));
    EXPECT_EQ(picture.FrameCount(), 1);
    ExpectPixels(picture, expected, "interlaced gif");
}

// The same bytes load every page as .tiff but only the first page as .tif.
TEST(PictureLoad, TiffNameDecidesBetweenAllPagesAndTheFirst) {
    const RgbImage page0 = RgbImage::Gradient(6, 4);
    const RgbImage page1 = RgbImage::Pattern(3, 5);
    const std::string bytes = WriteTiff({page0, page1});
    TempDir dir;

    CPicture all;
    ASSERT_TRUE(LoadBytes(all, dir, "scan.tiff", bytes));
    ASSERT_EQ(all.FrameCount(), 2);
    // Each TIFF page gets a delay of 20.
    EXPECT_EQ(all.FrameDelay(0), 20);
    EXPECT_EQ(all.FrameDelay(1), 20);
    // Frames take the largest width and height; smaller pages sit at the top left.
    ASSERT_EQ(all.Width(), 6);
    ASSERT_EQ(all.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* got0 = all.FramePixels(0) + (y * 6 + x) * 3;
            const uint8_t* got1 = all.FramePixels(1) + (y * 6 + x) * 3;
            // Page 0 is 6 x 4, so row 4 is black. Page 1 is 3 x 5, so columns 3 to 5 are black.
            std::vector<uint8_t> want0 = y < 4 ? std::vector<uint8_t>(page0.At(x, y), page0.At(x, y) + 3)
                                               : std::vector<uint8_t>{0, 0, 0};
            std::vector<uint8_t> want1 = x < 3 ? std::vector<uint8_t>(page1.At(x, y), page1.At(x, y) + 3)
                                               : std::vector<uint8_t>{0, 0, 0};
            ASSERT_EQ(std::vector<uint8_t>(got0, got0 + 3), want0) << x << "," << y;
            ASSERT_EQ(std::vector<uint8_t>(got1, got1 + 3), want1) << x << "," << y;
        }
    // After loading, Pixels() holds the same bytes as frame 0.
    EXPECT_EQ(0, std::memcmp(all.Pixels(), all.FramePixels(0), 6 * 5 * 3));

    CPicture first;
    ASSERT_TRUE(LoadBytes(first, dir, "scan.tif", bytes));
    EXPECT_EQ(first.FrameCount(), 1);
    ExpectPixels(first, page0, "first page");
}

TEST(PictureLoad, MultiPageTiffOverTheLimitIsRefused) {
    // 3400 x 3400 x 3 pages x 3 / 1000000 = 104 > 100; the same as one page is fine
    // as "tif", and two pages (69) load as "tiff".
    const RgbImage big = RgbImage::Solid(3400, 3400, 10, 20, 30);
    TempDir dir;
    const std::string three = WriteTiff({big, big, big}, true);
    CPicture picture;
    // The refused load leaves no frames. As .tif the same bytes load, because only the first page
    // counts.
    EXPECT_FALSE(LoadBytes(picture, dir, "big.tiff", three));
    EXPECT_EQ(picture.FrameCount(), 0);
    // The same picture object is reused: a successful load replaces whatever was refused or loaded
    // before.
    EXPECT_TRUE(LoadBytes(picture, dir, "big.tif", three));
    EXPECT_TRUE(LoadBytes(picture, dir, "two.tiff", WriteTiff({big, big}, true)));
    EXPECT_EQ(picture.FrameCount(), 2);
}

TEST(PictureLoad, MultiPageTiffLimitAlsoUsesTheLargestPage) {
    // The first page is small and passes the first check; with the largest page the
    // three pages come to 3400 x 3400 x 3 x 3 / 1000000 = 104.
    const RgbImage small = RgbImage::Solid(10, 10, 1, 2, 3);
    const std::string bytes = WriteTiff({small, RgbImage::Solid(3400, 3400, 0, 0, 0), small}, true);
    TempDir dir;
    CPicture picture;
    // The limit is computed with the largest page, 3400 x 3400, times three pages, not with the 10
    // x 10 first page.
    EXPECT_FALSE(LoadBytes(picture, dir, "mixed.tiff", bytes));
    EXPECT_TRUE(LoadBytes(picture, dir, "mixed.tif", bytes));
    // As .tif only the first page is loaded, so the width is that page's 10.
    EXPECT_EQ(picture.Width(), 10);
}

TEST(PictureLoad, IconGivesItsFirstImageOnly) {
    const RgbImage first = RgbImage::Gradient(16, 16);
    const RgbImage second = RgbImage::Pattern(32, 32);
    TempDir dir;
    for (bool png : {false, true}) {
        CPicture picture;
        // Both orders of bitmap and PNG entries are tried. The second entry is larger, but only
        // the first is taken.
        ASSERT_TRUE(LoadBytes(picture, dir, "app.ico", WriteIco({{first, png}, {second, !png}})));
        EXPECT_EQ(picture.FrameCount(), 1);
        ExpectPixels(picture, first, png ? "png entry" : "bitmap entry");
    }
}

TEST(PictureLoad, FailureLeavesThePictureEmpty) {
    TempDir dir;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, dir, "a.png", WritePng(RgbImage::Gradient(5, 5))));
    // A failed load of a missing file also throws away the picture loaded before it.
    EXPECT_FALSE(picture.Load(dir / "missing.png"));
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    EXPECT_EQ(picture.FrameCount(), 0);
    EXPECT_EQ(picture.Pixels(), nullptr);
}

// QueryImageSize returns true for any file it can read, even one whose format it does not
// recognise, which reports 0 x 0.
TEST(QueryImageSize, ReadsTheSizeOfEveryRecognisedFormat) {
    const RgbImage image = RgbImage::Pattern(13, 7);
    struct Case {
        std::string file;
        std::string bytes;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"a.jpg", WriteJpeg(image), 13, 7},
        {"a.png", WritePng(image), 13, 7},
        {"a.gif", ThreeFrameGif(), 4, 2},
        {"a.bmp", WriteBmp(image, {.topDown = true}), 13, 7},
        {"a.tif", WriteTiff({image, RgbImage::Gradient(30, 30)}), 13, 7},
        {"a.ico", WriteIco({{image, false}}), 13, 7},
        // The name plays no part: the content decides.
        {"named.png", WriteJpeg(image), 13, 7},
        {"named.txt", WriteBmp(image), 13, 7},
        // Formats the content decoder does not know, and non-pictures, read 0 x 0.
        {"a.pcx", WritePcx(image, PcxKind::Rgb24), 0, 0},
        {"a.tga", WriteTga(image), 0, 0},
        {"a.txt", "hello", 0, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFileBytes(dir / c.file, c.bytes);
        int w = -1, h = -1;
        EXPECT_TRUE(CPicture::QueryImageSize(dir / c.file, w, h)) << c.file;
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
    }
}

TEST(QueryImageSize, MissingFileIsReportedAsUnreadable) {
    TempDir dir;
    int w = -1, h = -1;
    // A missing file gives false and overwrites both -1 values with 0.
    EXPECT_FALSE(CPicture::QueryImageSize(dir / "none.png", w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

}  // namespace
