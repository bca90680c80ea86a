/*
 * Covers the CPicture operations that edit pixels: Resize, checked for box fitting and bit for bit
 * against the bilinear rule in ReferenceResize, then CenterCanvas, MakeMaskFrom, CropFrom, Fill,
 * CopyFrom, CreateBlank and Clear. Each source picture arrives through a PNG file by way of
 * PictureOf, and PixelAt and AllPixels read the packed RGB rows that result. Animated cases load
 * small GIFs to check how an operation treats the current frame and the other frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "images/picture.h"
#include "builders/picture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// A picture holding the image (through a PNG file, the way pictures arrive).
CPicture PictureOf(const RgbImage& image) {
    TempDir dir;
    WriteFileBytes(dir / "p.png", WritePng(image));
    CPicture picture;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(picture.Load(dir / "p.png"));
    return picture;
}

std::vector<uint8_t> PixelAt(const CPicture& p, int x, int y) {
    const uint8_t* q = p.Pixels() + (static_cast<size_t>(y) * p.Width() + x) * 3;
    return {q[0], q[1], q[2]};
}

std::vector<uint8_t> AllPixels(const CPicture& p) {
    return std::vector<uint8_t>(p.Pixels(), p.Pixels() + p.PixelBytes());
}

// The resampling rule written out plainly, one target pixel at a time.
std::vector<uint8_t> ReferenceResize(const RgbImage& src, int tw, int th) {
    std::vector<uint8_t> out;
    // Source size over target size. For example, 13 columns into 5 gives xs = 2.6, so the targets
    // sample x = 0, 2.6, 5.2, 7.8 and 10.4.
    float ys = static_cast<float>(src.height) / th, xs = static_cast<float>(src.width) / tw;
    float y = 0;
    // Positions grow by repeated float addition, not r * ys. The bytes must match exactly, so this
    // order of float operations is part of the rule.
    for (int r = 0; r < th; ++r, y += ys) {
        float x = 0;
        for (int c = 0; c < tw; ++c, x += xs) {
            int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
            float fx = x - ix, fy = y - iy;
            float acc[3] = {0, 0, 0}, total = 0;
            const int nx[4] = {ix, ix + 1, ix, ix + 1}, ny[4] = {iy, iy, iy + 1, iy + 1};
            // Bilinear weights. For example, x = 2.6 gives ix = 2 and fx = 0.6, so the left column
            // weighs 0.4 and the right 0.6.
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k) {
                // Neighbours past the edge are skipped and the rest are divided by their summed
                // weight, so at the last column the missing ix + 1 does not darken the result.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= src.width || ny[k] >= src.height) continue;
                for (int ch = 0; ch < 3; ++ch) acc[ch] += src.At(nx[k], ny[k])[ch] * w[k];
                total += w[k];
            }
            for (int ch = 0; ch < 3; ++ch) {
                // Rounds half up, then clamps into 0 to 255.
                float v = std::floor(acc[ch] / total + 0.5f);
                out.push_back(static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
            }
        }
    }
    return out;
}

TEST(PictureResize, KeepAspectFitsInsideTheBox) {
    struct Case {
        int w, h, boxW, boxH, wantW, wantH;
    };
    // For example, 300 x 200 into 100 x 100 scales by 1/3, and 66.67 becomes 67. For 200 x 100
    // into 400 x 150, width allows x2 but height only x1.5, giving 300 x 150.
    for (auto c : std::vector<Case>{{200, 100, 100, 100, 100, 50},
                                    {100, 200, 100, 100, 50, 100},
                                    {300, 200, 100, 100, 100, 67},  // 66.67 rounds up
                                    {200, 300, 100, 100, 67, 100},
                                    {200, 100, 400, 150, 300, 150},  // height is the tighter side
                                    {3, 3, 2, 2, 2, 2}}) {
        CPicture p = PictureOf(RgbImage::Gradient(c.w, c.h));
        ASSERT_TRUE(p.Resize(c.boxW, c.boxH, true, true));
        EXPECT_EQ(p.Width(), c.wantW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(p.Height(), c.wantH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    }
}

TEST(PictureResize, SamplesBilinearlyExactlyAsDefined) {
    struct Case {
        int w, h, tw, th;
    };
    for (auto c : std::vector<Case>{{13, 7, 5, 3},
                                    {13, 7, 40, 21},
                                    {7, 13, 7, 13},
                                    {64, 48, 19, 29},
                                    {3, 2, 1000, 3},
                                    {900, 500, 1100, 700}}) {  // large enough to be shared out by rows
        RgbImage src = RgbImage::Gradient(c.w, c.h);
        src.Set(1, 1, 255, 0, 255);  // a sharp pixel exercises the weights
        CPicture p = PictureOf(src);
        ASSERT_TRUE(p.Resize(c.tw, c.th, false, true));
        ASSERT_EQ(p.Width(), c.tw);
        ASSERT_EQ(p.Height(), c.th);
        EXPECT_EQ(AllPixels(p), ReferenceResize(src, c.tw, c.th))
            << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th;
    }
}

TEST(PictureResize, RefusesToEnlargeWhenNotAllowed) {
    const RgbImage src = RgbImage::Gradient(20, 10);
    CPicture p = PictureOf(src);
    // With the last argument false, growing either side fails, and the picture keeps its size and
    // pixels.
    EXPECT_FALSE(p.Resize(30, 10, false, false));
    EXPECT_FALSE(p.Resize(10, 11, false, false));
    EXPECT_EQ(p.Width(), 20);
    EXPECT_EQ(p.Height(), 10);
    EXPECT_EQ(AllPixels(p), src.rgb);
    EXPECT_TRUE(p.Resize(40, 40, true, false) == false);  // fits to 40 x 20: wider
    // Fitting 20 x 10 into 10 x 10 halves it to 10 x 5, which shrinks, so it is allowed.
    EXPECT_TRUE(p.Resize(10, 10, true, false));
    EXPECT_EQ(p.Width(), 10);
    EXPECT_EQ(p.Height(), 5);
}

TEST(PictureResize, ResamplesEveryFrameOfAnAnimation) {
    TempDir dir;
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
    GifFrame red{
        .left = 0, .top = 0, .width = 4, .height = 4, .indices = std::vector<uint8_t>(16, 0), .delay = 3};
    GifFrame blue{
        .left = 0, .top = 0, .width = 4, .height = 4, .indices = std::vector<uint8_t>(16, 1), .delay = 4};
    WriteFileBytes(dir / "a.gif", WriteGif(4, 4, palette, {red, blue}));
    CPicture p;
    ASSERT_TRUE(p.Load(dir / "a.gif"));
    // Both frames shrink from 4 x 4 to 2 x 2, and frame 1 stays all blue with its delay intact.
    ASSERT_TRUE(p.Resize(2, 2, false, false));
    ASSERT_EQ(p.FrameCount(), 2);
    EXPECT_EQ(std::vector<uint8_t>(p.FramePixels(1), p.FramePixels(1) + 12),
              (std::vector<uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    EXPECT_EQ(p.FrameDelay(1), 4);
}

TEST(PictureCanvas, CropsOrExtendsAroundTheCentre) {
    RgbImage src = RgbImage::Solid(4, 4, 0, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.Set(x, y, static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 7);

    CPicture small = PictureOf(src);
    // The offset (4 - 2) / 2 = 1 keeps the centre, so target (x, y) shows source (x + 1, y + 1).
    ASSERT_TRUE(small.CenterCanvas(2, 2, 1, 2, 3));
    ASSERT_EQ(small.Width(), 2);
    ASSERT_EQ(small.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(PixelAt(small, x, y),
                      std::vector<uint8_t>(src.At(x + 1, y + 1), src.At(x + 1, y + 1) + 3));

    CPicture big = PictureOf(src);
    // Growing to 6 gives an offset of -1, so the source occupies 1 to 4 and the border takes the
    // colour (1, 2, 3).
    ASSERT_TRUE(big.CenterCanvas(6, 6, 1, 2, 3));
    ASSERT_EQ(big.Width(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            std::vector<uint8_t> want =
                inside ? std::vector<uint8_t>(src.At(x - 1, y - 1), src.At(x - 1, y - 1) + 3)
                       : std::vector<uint8_t>{1, 2, 3};
            EXPECT_EQ(PixelAt(big, x, y), want) << x << "," << y;
        }

    CPicture tiny = PictureOf(src);
    // A width of 0 and a height of -5 become 1 x 1, and (4 - 1) / 2 = 1 picks source pixel (1, 1).
    ASSERT_TRUE(tiny.CenterCanvas(0, -5, 1, 2, 3));
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
    EXPECT_EQ(PixelAt(tiny, 0, 0), std::vector<uint8_t>(src.At(1, 1), src.At(1, 1) + 3));
}

TEST(PictureCanvas, OddDifferencesTruncateTowardZero) {
    // 3 wide into 6: offset (3 - 6) / 2 = -1, so the picture starts at column 1.
    const RgbImage src = RgbImage::Pattern(3, 1);
    CPicture p = PictureOf(src);
    ASSERT_TRUE(p.CenterCanvas(6, 1, 9, 9, 9));
    EXPECT_EQ(PixelAt(p, 0, 0), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(PixelAt(p, 1, 0), std::vector<uint8_t>(src.At(0, 0), src.At(0, 0) + 3));
    // Column 4 = 1 + 3 is the first column past the 3-pixel source.
    EXPECT_EQ(PixelAt(p, 4, 0), (std::vector<uint8_t>{9, 9, 9}));
}

TEST(PictureMask, ToleranceIsAStrictBound) {
    RgbImage src = RgbImage::Solid(4, 1, 0, 0, 0);
    src.Set(0, 0, 10, 20, 30);  // the key colour
    src.Set(1, 0, 11, 20, 30);  // one off in red
    src.Set(2, 0, 12, 21, 29);
    src.Set(3, 0, 200, 20, 30);
    // The low byte is red: 0x0A = 10, 0x14 = 20, 0x1E = 30.
    const uint32_t key = 0x1E140A;  // red 10, green 20, blue 30
    struct Case {
        int tolerance;
        std::vector<bool> black;
    };
    // A pixel turns black only when every channel differs from the key by less than the tolerance.
    // Pixel 2 differs by (2, 1, 1), so it needs a tolerance of 3, and a tolerance of 0 masks
    // nothing.
    for (const auto& c : std::vector<Case>{{0, {false, false, false, false}},
                                           {1, {true, false, false, false}},
                                           {2, {true, true, false, false}},
                                           {3, {true, true, true, false}}}) {
        CPicture mask;
        ASSERT_TRUE(mask.MakeMaskFrom(PictureOf(src), key, c.tolerance));
        ASSERT_EQ(mask.Width(), 4);
        for (int x = 0; x < 4; ++x) {
            std::vector<uint8_t> want =
                c.black[x] ? std::vector<uint8_t>{0, 0, 0} : std::vector<uint8_t>{255, 255, 255};
            EXPECT_EQ(PixelAt(mask, x, 0), want) << "tolerance " << c.tolerance << " pixel " << x;
        }
    }
}

TEST(PictureCrop, CopiesTheInclusiveRectangleClampedToTheSource) {
    const RgbImage src = RgbImage::Gradient(10, 8);
    CPicture crop;
    // The edges are inclusive: columns 2 to 5 give 4 pixels and rows 3 to 4 give 2.
    crop.CropFrom(PictureOf(src), 2, 3, 5, 4);
    ASSERT_EQ(crop.Width(), 4);
    ASSERT_EQ(crop.Height(), 2);
    EXPECT_EQ(PixelAt(crop, 0, 0), std::vector<uint8_t>(src.At(2, 3), src.At(2, 3) + 3));
    EXPECT_EQ(PixelAt(crop, 3, 1), std::vector<uint8_t>(src.At(5, 4), src.At(5, 4) + 3));

    CPicture self = PictureOf(src);
    // Cropping a picture from itself must give the same pixels as cropping from a separate copy.
    self.CropFrom(self, 2, 3, 5, 4);
    ASSERT_EQ(self.Width(), 4);
    EXPECT_EQ(PixelAt(self, 3, 1), std::vector<uint8_t>(src.At(5, 4), src.At(5, 4) + 3));

    CPicture clamped;
    // A rectangle larger than the source clamps to the whole 10 x 8 picture.
    clamped.CropFrom(PictureOf(src), -5, -5, 100, 100);
    EXPECT_EQ(clamped.Width(), 10);
    EXPECT_EQ(clamped.Height(), 8);
    EXPECT_EQ(AllPixels(clamped), src.rgb);
}

TEST(PictureCrop, EmptyOrInvertedRectangleChangesNothing) {
    const RgbImage before = RgbImage::Pattern(3, 3);
    const CPicture source = PictureOf(RgbImage::Gradient(10, 8));
    struct Rect {
        int l, t, r, b;
    };
    for (auto r :
         std::vector<Rect>{{4, 1, 4, 6}, {1, 4, 6, 4}, {6, 1, 2, 6}, {1, 6, 6, 2}, {20, 20, 30, 30}}) {
        CPicture p = PictureOf(before);
        p.CropFrom(source, r.l, r.t, r.r, r.b);
        EXPECT_EQ(p.Width(), 3);
        EXPECT_EQ(AllPixels(p), before.rgb) << r.l << "," << r.t << "," << r.r << "," << r.b;
    }
}

TEST(PictureFill, PaintsWithTheFillColourRedInTheLowByte) {
    TempDir dir;
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
    GifFrame a{.width = 2, .height = 1, .indices = {0, 0}, .delay = 1};
    GifFrame b{.width = 2, .height = 1, .indices = {1, 1}, .delay = 1};
    WriteFileBytes(dir / "a.gif", WriteGif(2, 1, palette, {a, b}));
    const std::vector<uint8_t> filled = {10, 20, 30, 10, 20, 30};
    const std::vector<uint8_t> blue = {0, 0, 255, 0, 0, 255};

    CPicture current;
    ASSERT_TRUE(current.Load(dir / "a.gif"));
    ASSERT_TRUE(current.SelectFrame(1));
    // 0x1E140A paints (10, 20, 30), since red is the low byte.
    current.SetFillColor(0x1E140A);
    ASSERT_TRUE(current.Fill(false));
    EXPECT_EQ(AllPixels(current), filled);
    // Without the all-frames flag the result is stored as frame 0 and the others stay.
    EXPECT_EQ(std::vector<uint8_t>(current.FramePixels(0), current.FramePixels(0) + 6), filled);
    EXPECT_EQ(std::vector<uint8_t>(current.FramePixels(1), current.FramePixels(1) + 6), blue);

    CPicture all;
    ASSERT_TRUE(all.Load(dir / "a.gif"));
    all.SetFillColor(0x1E140A);
    // With true, every frame is filled; frame 1, the one not selected, proves it.
    ASSERT_TRUE(all.Fill(true));
    EXPECT_EQ(std::vector<uint8_t>(all.FramePixels(1), all.FramePixels(1) + 6), filled);
}

TEST(PictureCopy, FramesComeAlongOnlyWhenAsked) {
    TempDir dir;
    GifFrame a{.width = 1, .height = 1, .indices = {0}, .delay = 5};
    GifFrame b{.width = 1, .height = 1, .indices = {1}, .delay = 6};
    WriteFileBytes(dir / "a.gif", WriteGif(1, 1, {255, 0, 0, 0, 255, 0}, {a, b}));
    CPicture source;
    ASSERT_TRUE(source.Load(dir / "a.gif"));

    CPicture plain, framed;
    // With false, only the current image is copied, as one frame with no frame array; with true,
    // every frame and its delay come along.
    plain.CopyFrom(source, false);
    framed.CopyFrom(source, true);
    EXPECT_EQ(plain.FrameCount(), 1);
    EXPECT_EQ(plain.AllFrames(), nullptr);
    EXPECT_EQ(AllPixels(plain), AllPixels(source));
    EXPECT_EQ(framed.FrameCount(), 2);
    EXPECT_EQ(framed.FrameDelay(1), 6);
    EXPECT_EQ(std::vector<uint8_t>(framed.FramePixels(1), framed.FramePixels(1) + 3),
              (std::vector<uint8_t>{0, 255, 0}));
}

TEST(PictureBlank, IsBlackWithOneFrameAndClearEmptiesIt) {
    CPicture p;
    p.CreateBlank(3, 2);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Height(), 2);
    EXPECT_EQ(p.FrameCount(), 1);
    EXPECT_EQ(AllPixels(p), std::vector<uint8_t>(18, 0));
    p.Clear();
    EXPECT_EQ(p.Width(), 0);
    EXPECT_EQ(p.FrameCount(), 0);
    EXPECT_EQ(p.Pixels(), nullptr);
    // A zero width leaves the picture empty rather than making a 0 x 5 one.
    p.CreateBlank(0, 5);
    EXPECT_TRUE(p.IsEmpty());
}

}  // namespace
