// The scanline rasteriser's coverage (exact areas, fill rules, clipping, bad input), the
// span painter's colours, and fills through it against the same fills through cairo.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "flash/characters/path.h"
#include "flash/render/scanline_fill.h"
#include "flash/render/scanline_raster.h"
#include "flash/render/span_fill.h"

namespace flash {
namespace {

// Every pixel handed over, by (x, y); a pixel handed twice or outside the box fails.
class CoverageMap : public SpanSink {
public:
    explicit CoverageMap(PixelBox box) : box_(box) {}
    // Each of the count pixels from x on row y takes its own coverage byte from coverage[i].
    // emplace fails on a (x, y) key already present, so any overlap between two spans is caught.
    // spans_ counts calls, not pixels.
    void Span(int y, int x, int count, const uint8_t* coverage) override {
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(x + i >= box_.x0 && x + i < box_.x1 && y >= box_.y0 && y < box_.y1)
                << "pixel " << x + i << "," << y << " lies outside the clip";
            EXPECT_TRUE(pixels_.emplace(std::pair{x + i, y}, coverage[i]).second) << "pixel given twice";
        }
        ++spans_;
    }
    // Pixels never handed over read as 0, so an untouched pixel and one handed over with zero
    // coverage look the same here.
    int At(int x, int y) const {
        auto it = pixels_.find({x, y});
        return it == pixels_.end() ? 0 : it->second;
    }
    int Spans() const { return spans_; }
    // Only pixels with coverage above zero count, so spans made wholly of zero bytes leave this at
    // 0 while still raising Spans().
    int Covered() const {
        return int(std::count_if(pixels_.begin(), pixels_.end(), [](const auto& p) { return p.second > 0; }));
    }

private:
    PixelBox box_;
    // Keyed by (x, y), holding the coverage byte as handed over; std::map keeps it ordered, though
    // the tests only look pixels up.
    std::map<std::pair<int, int>, int> pixels_;
    int spans_ = 0;
};

// Goes (x0, y0), (x1, y0), (x1, y1), (x0, y1) and closes. Passing y0 and y1 swapped reverses the
// direction of travel, which the tests use to flip the sign of the winding.
void Rectangle(ScanlineRaster& raster, double x0, double y0, double x1, double y1) {
    raster.MoveTo(x0, y0);
    raster.LineTo(x1, y0);
    raster.LineTo(x1, y1);
    raster.LineTo(x0, y1);
    raster.Close();
}

// Pixel (1, 1) spans [1, 2) x [1, 2) and the rectangle covers [1.5, 2) of it each way: 0.25 x 255
// = 63.75, read as 64. Half a pixel is 127.5, read as 128. An eighth is 31.875, read as 32. Both
// directions must give the same bytes, so non-zero filling ignores the winding's sign.
TEST(ScanlineRaster, CoversEachPixelByTheShareInside) {
    // From (1.5, 1.5) to (4.5, 3.25): corners a quarter or an eighth, sides a half or a quarter.
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "anticlockwise");
        PixelBox box{0, 0, 8, 8};
        ScanlineRaster raster;
        raster.Reset(box);
        if (clockwise)
            Rectangle(raster, 1.5, 1.5, 4.5, 3.25);
        else
            Rectangle(raster, 1.5, 3.25, 4.5, 1.5);
        CoverageMap map(box);
        raster.Sweep(FillRule::NonZero, map);
        EXPECT_EQ(map.At(0, 1), 0);
        EXPECT_EQ(map.At(1, 1), 64);   // 0.5 x 0.5
        EXPECT_EQ(map.At(2, 1), 128);  // 1 x 0.5
        EXPECT_EQ(map.At(4, 1), 64);
        EXPECT_EQ(map.At(1, 2), 128);  // 0.5 x 1
        EXPECT_EQ(map.At(3, 2), 255);
        // Row 3 spans [3, 4) while the rectangle ends at 3.25, so only a quarter of its height is
        // inside.
        EXPECT_EQ(map.At(1, 3), 32);  // 0.5 x 0.25
        EXPECT_EQ(map.At(3, 3), 64);  // 1 x 0.25
        EXPECT_EQ(map.At(5, 2), 0);
        EXPECT_EQ(map.At(3, 4), 0);
    }
}

TEST(ScanlineRaster, CoversASlantedEdgeByItsArea) {
    // A triangle under the diagonal of a 4 x 4 square: cut pixels are half covered.
    PixelBox box{0, 0, 6, 6};
    ScanlineRaster raster;
    raster.Reset(box);
    // The outline is left open. The expected triangle appears only if the sweep closes it from (0,
    // 4) back to (0, 0).
    raster.MoveTo(0, 0);
    raster.LineTo(4, 4);
    raster.LineTo(0, 4);
    CoverageMap map(box);
    raster.Sweep(FillRule::NonZero, map);
    // Each diagonal pixel is cut corner to corner, with half below the line.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(map.At(i, i), 128) << i;
    EXPECT_EQ(map.At(0, 3), 255);
    EXPECT_EQ(map.At(3, 0), 0);
}

TEST(ScanlineRaster, OverlapsFollowTheFillRule) {
    // Two squares overlapping on [4, 6) x [0, 6): drawn the same way round, the overlap
    // is inside by non-zero and outside by even-odd; drawn opposite ways round, it is
    // outside by both.
    struct Case {
        // When true, the second square is traced the same way as the first, so the overlap's
        // winding is 2; when false, the windings cancel to 0 there.
        bool sameDirection;
        FillRule rule;
        int overlap;
    };
    for (const Case& c : {Case{true, FillRule::NonZero, 255}, Case{true, FillRule::EvenOdd, 0},
                          Case{false, FillRule::NonZero, 0}, Case{false, FillRule::EvenOdd, 0}}) {
        SCOPED_TRACE(std::string(c.sameDirection ? "same" : "opposite") +
                     (c.rule == FillRule::EvenOdd ? " even-odd" : " non-zero"));
        PixelBox box{0, 0, 12, 8};
        ScanlineRaster raster;
        raster.Reset(box);
        // First square [0, 6) x [0, 6), second [4, 10) x [0, 6). Pixel (5, 3) is in both, (2, 3)
        // only in the first, and (8, 3) only in the second, which must stay full whatever the
        // rule.
        Rectangle(raster, 0, 0, 6, 6);
        if (c.sameDirection)
            Rectangle(raster, 4, 0, 10, 6);
        else
            Rectangle(raster, 4, 6, 10, 0);
        CoverageMap map(box);
        raster.Sweep(c.rule, map);
        EXPECT_EQ(map.At(5, 3), c.overlap);
        EXPECT_EQ(map.At(2, 3), 255);
        EXPECT_EQ(map.At(8, 3), 255);
    }
}

TEST(ScanlineRaster, ManyWindingsFoldByTheFillRule) {
    // Seven rectangles from x = 0.1 + 0.37 k to 40 over three rows, one way round or
    // every other one reversed: each pixel's winding sum is the share of it that each
    // rectangle covers, signed, up to 7 and down to -3.
    for (bool alternate : {false, true})
        for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            SCOPED_TRACE(std::string(alternate ? "alternating" : "one way") +
                         (rule == FillRule::EvenOdd ? " even-odd" : " non-zero"));
            PixelBox box{0, 0, 48, 3};
            ScanlineRaster raster;
            raster.Reset(box);
            for (int k = 0; k < 7; ++k) {
                // Left edges step by 0.37 from 0.1, so up to several edges fall inside one pixel
                // and the cell sums carry fractional windings.
                const double left = 0.1 + 0.37 * k;
                if (alternate && k % 2)
                    Rectangle(raster, left, 3, 40, 0);
                else
                    Rectangle(raster, left, 0, 40, 3);
            }
            CoverageMap map(box);
            raster.Sweep(rule, map);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 42; ++x) {
                    double sum = 0;
                    for (int k = 0; k < 7; ++k) {
                        // This is the horizontal share of pixel x right of rectangle k's left
                        // edge. Rows run full height, so the vertical share is 1. For x = 0, k =
                        // 0: clamp(0.9) = 0.9. For k = 3, with its edge at 1.21: clamp(-0.21) = 0.
                        // From x = 40 on, the right edge at 40 takes 1 away, which leaves 0.
                        double share = std::clamp(x + 1 - (0.1 + 0.37 * k), 0.0, 1.0) - (x >= 40 ? 1 : 0);
                        sum += (alternate && k % 2 ? -1 : 1) * std::max(share, 0.0);
                    }
                    // Non-zero caps |sum| at 1. Even-odd folds it modulo 2 and reflects values
                    // above 1, so 1.5 gives 0.5 and 2.3 gives 0.3.
                    double v = std::abs(sum);
                    if (rule == FillRule::NonZero) {
                        v = std::min(v, 1.0);
                    } else {
                        v = std::fmod(v, 2.0);
                        if (v > 1) v = 2 - v;
                    }
                    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << ", sum " << sum);
                    // The tolerance of one step allows for rounding v x 255 to a byte.
                    EXPECT_NEAR(map.At(x, y), v * 255, 1);
                }
        }
}

TEST(ScanlineRaster, ClipsAtTheBoxEdges) {
    // Shapes reaching past each side of the box: what lies inside keeps its coverage,
    // nothing outside is handed over.
    struct Case {
        double x0, y0, x1, y1;
        std::vector<std::pair<int, int>> full, half, none;  // pixels, relative to the box
    };
    // Columns 10 to 17, rows 20 to 25. The expected pixels below are in these same coordinates, so
    // (10, 21) is the box's left column.
    const PixelBox box{10, 20, 18, 26};
    // Case by case, each side is cut: the left, where (12, 21) is half inside up to 12.5; the
    // right, where the last column 17 stays full; the top, where row 22 is half covered down to
    // 22.5; the bottom, where row 24 is half covered from 24.5; and one outline enclosing the
    // whole box, whose corners must be full.
    for (const Case& c : {Case{-100, 21, 12.5, 23, {{10, 21}, {11, 22}}, {{12, 21}}, {{13, 21}}},
                          Case{14, 21, 500, 23, {{14, 21}, {17, 22}}, {}, {{13, 21}}},
                          Case{11, -50, 13, 22.5, {{11, 20}, {12, 21}}, {{11, 22}}, {{11, 23}}},
                          Case{11, 24.5, 13, 1e6, {{11, 25}}, {{11, 24}}, {{10, 25}}},
                          Case{-1e7, -1e7, 1e7, 1e7, {{10, 20}, {17, 25}}, {}, {}}}) {
        ScanlineRaster raster;
        raster.Reset(box);
        Rectangle(raster, c.x0, c.y0, c.x1, c.y1);
        CoverageMap map(box);
        // A single rectangle has a winding of 1 inside, so even-odd and non-zero would give the
        // same coverage here.
        raster.Sweep(FillRule::EvenOdd, map);
        for (auto [x, y] : c.full) EXPECT_EQ(map.At(x, y), 255) << x << "," << y;
        for (auto [x, y] : c.half) EXPECT_EQ(map.At(x, y), 128) << x << "," << y;
        for (auto [x, y] : c.none) EXPECT_EQ(map.At(x, y), 0) << x << "," << y;
    }
}

TEST(ScanlineRaster, BadCoordinatesCostNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PixelBox box{0, 0, 64, 64};
    // Huge, far-off, flat and empty outlines: bounded work, nothing or all covered.
    {
        ScanlineRaster raster;
        raster.Reset(box);
        // Curves spanning 1e300 must neither overflow the edge setup nor make per-row work grow.
        // At most one span for each of the 64 rows bounds the output.
        raster.MoveTo(-1e300, -1e300);
        raster.QuadTo(1e300, -1e300, 1e300, 1e300);
        raster.QuadTo(-1e300, 1e300, -1e300, -1e300);
        CoverageMap map(box);
        raster.Sweep(FillRule::NonZero, map);
        EXPECT_TRUE(raster.Valid());
        EXPECT_LE(map.Spans(), 64);
    }
    {
        ScanlineRaster raster;
        raster.Reset(box);
        Rectangle(raster, 1e9, 1e9, 2e9, 2e9);  // wholly outside
        // MoveTo starts a new subpath, so this line is closed back on itself and encloses nothing.
        // The later lone point likewise encloses nothing. Covered() rather than Spans() is
        // checked, so zero-coverage spans are still allowed.
        raster.MoveTo(3, 3);                    // a line back and forth has no area
        raster.LineTo(40, 50);
        raster.MoveTo(5, 5);  // a point
        CoverageMap map(box);
        raster.Sweep(FillRule::NonZero, map);
        EXPECT_EQ(map.Covered(), 0);
    }
    for (double bad : {inf, -inf, nan}) {
        ScanlineRaster raster;
        raster.Reset(box);
        raster.MoveTo(1, 1);
        // A single infinite or NaN coordinate must leave the raster invalid, and the sweep must
        // then hand over no span at all, not even for the finite edges.
        raster.LineTo(bad, 10);
        raster.LineTo(10, 10);
        CoverageMap map(box);
        raster.Sweep(FillRule::NonZero, map);
        EXPECT_FALSE(raster.Valid());
        EXPECT_EQ(map.Spans(), 0);
    }
    {
        ScanlineRaster raster;  // an empty box
        // x0 equals x1, so the box has no columns; even an outline covering it fully yields
        // nothing.
        raster.Reset(PixelBox{5, 5, 5, 9});
        Rectangle(raster, 0, 0, 10, 10);
        CoverageMap map(box);
        raster.Sweep(FillRule::NonZero, map);
        EXPECT_EQ(map.Spans(), 0);
    }
}

// Packed pixels here hold alpha at shift 24, red at 16, green at 8 and blue at 0, as the tests
// read them.
uint8_t Byte(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

TEST(SpanPainter, LinearGradientMatchesItsStops) {
    // A gradient from opaque red to half-transparent blue across 256 pixels, painted
    // over nothing: each pixel is the stops blended at its centre, premultiplied.
    std::vector<uint32_t> pixels(256, 0);
    // Each pixel row is 256 x 4 bytes, matching the 256 packed 32-bit pixels.
    PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 256, 1, 256 * 4};
    GradientTable table;
    // Stops run from opaque red at position 0 to blue at half alpha at position 1.
    BuildGradientTable({{0, 1, 0, 0, 1}, {1, 0, 0, 1, 0.5}}, table);
    for (Spread spread : {Spread::Pad, Spread::Reflect, Spread::Repeat}) {
        std::fill(pixels.begin(), pixels.end(), 0);
        SpanPainter painter(target, {PixelBox{0, 0, 256, 1}});
        // Gradient space runs from 0 to 128 over the 256 pixels: positions 0 to 2.
        painter.SetLinear(swf::Matrix::Scale(0.5, 1), 0, 0, 64, 0, spread, &table);
        std::vector<uint8_t> full(256, 255);
        painter.Span(0, 0, 256, full.data());
        for (int x = 0; x < 256; x += 5) {
            double t = (x + 0.5) / 128;
            if (spread == Spread::Pad)
                t = std::min(t, 1.0);
            else if (spread == Spread::Repeat)
                t -= std::floor(t);
            else if (t > 1)
                t = 2 - t;
            // Alpha runs linearly from 1 to 0.5. Red and blue are weighted by (1 - t) and t and
            // then premultiplied by that alpha. The tolerances allow for the table's quantisation.
            double a = 1 - 0.5 * t, r = (1 - t) * a, b = t * a;
            SCOPED_TRACE(x);
            EXPECT_NEAR(Byte(pixels[x], 24), a * 255, 2);
            EXPECT_NEAR(Byte(pixels[x], 16), r * 255, 3);
            EXPECT_NEAR(Byte(pixels[x], 0), b * 255, 3);
        }
    }
}

TEST(SpanPainter, CoverageBlendsOverWhatIsThere) {
    // Opaque blue in the byte layout read by Byte.
    uint32_t pixel = 0xff0000ffu;  // opaque blue
    PixelTarget target{reinterpret_cast<uint8_t*>(&pixel), 1, 1, 4};
    SpanPainter painter(target, {PixelBox{0, 0, 1, 1}});
    painter.SetSolid(PremultipliedArgb(1, 0, 0, 1));
    uint8_t half = 128;
    // Half-covered opaque red over opaque blue keeps alpha at 255 and splits the colour: red about
    // 128, blue about 255 - 128 = 127.
    painter.Span(0, 0, 1, &half);
    EXPECT_EQ(Byte(pixel, 24), 255);
    EXPECT_NEAR(Byte(pixel, 16), 128, 1);
    EXPECT_NEAR(Byte(pixel, 0), 127, 1);
}

// A bitmap of premultiplied pixels that differ from all their neighbours.
std::vector<uint32_t> TestBitmap(int width, int height) {
    // Alpha runs from 96 to 255. Each colour is taken modulo a + 1, so it never exceeds alpha, as
    // premultiplied pixels require. At (1, 0): a = 133, r = 53, g = 17, b = 3.
    std::vector<uint32_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t a = 96 + (x * 37 + y * 11) % 160;
            uint32_t r = (x * 53 + y * 29) % (a + 1), g = (x * 17 + y * 71) % (a + 1),
                     b = (x * y * 7 + 3) % (a + 1);
            pixels[std::size_t(y) * width + x] = a << 24 | r << 16 | g << 8 | b;
        }
    return pixels;
}

TEST(SpanPainter, FastBitmapLoopsMatchOnePixelAtATime) {
    // Transforms from device pixels to bitmap pixels: magnified, shrunk, rotated,
    // mirrored, shifted far out (many repetitions), and one that runs along a row.
    struct Case {
        const char* name;
        swf::Matrix toBitmap;
    };
    const double turn = 0.4;
    const Case cases[] = {
        {"magnified", swf::Matrix::Scale(0.37, 0.29)},
        {"shrunk", swf::Matrix::Scale(1.3, 1.2)},
        {"rotated",
         {0.3 * std::cos(turn), 0.3 * std::sin(turn), -0.3 * std::sin(turn), 0.3 * std::cos(turn), 2.5,
          -1.25}},
        {"rotated backwards", {-0.21, -0.33, 0.27, -0.18, 6.3, 5.1}},
        {"mirrored", {-0.45, 0, 0, -0.4, 12.2, 8.7}},
        {"far out", {0.35, 0.07, -0.05, 0.31, -1234.6, 987.3}},
        {"along a row", {0.25, 0, 0, 0, 0.1, 4.6}},
        {"upright steps", {0, 0.2, 0.3, 0, -3.3, 1.9}},
    };
    constexpr int kWidth = 61, kHeight = 23;
    // The tiny bitmaps make repeating wrap every pixel or two, and clamping hit both ends within a
    // few pixels.
    for (auto [bitmapWidth, bitmapHeight] : {std::pair{13, 9}, std::pair{2, 2}, std::pair{1, 5}}) {
        const std::vector<uint32_t> bitmap = TestBitmap(bitmapWidth, bitmapHeight);
        for (const Case& c : cases)
            for (bool repeat : {false, true})
                for (bool opaque : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << c.name << ", " << bitmapWidth << "x" << bitmapHeight
                                 << (repeat ? ", repeating" : ", clamped") << (opaque ? ", opaque" : ""));
                    // Both buffers start as the same opaque background, so non-opaque sources and
                    // half coverage blend over known colours.
                    std::vector<uint32_t> fast(kWidth * kHeight, 0xff204060u), slow = fast;
                    for (bool on : {true, false}) {
                        std::vector<uint32_t>& pixels = on ? fast : slow;
                        PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight,
                                           kWidth * 4};
                        SpanPainter painter(target, {PixelBox{0, 0, kWidth, kHeight}});
                        // The same painter settings with the fast loops on and off. The result
                        // must be identical to the bit, not merely close.
                        painter.SetFastPaths(on);
                        painter.SetBitmap(c.toBitmap, reinterpret_cast<const uint8_t*>(bitmap.data()),
                                          bitmapWidth, bitmapHeight, bitmapWidth * 4, opaque, repeat, true);
                        // Runs of every length from 1 to 11 and whole rows, some half covered.
                        std::vector<uint8_t> coverage(kWidth, 255);
                        for (int y = 0; y < kHeight; ++y) {
                            // Every span call passes the same pointer, so this half-covered byte
                            // lands on the first pixel of each span on every third row.
                            coverage[0] = y % 3 == 0 ? 128 : 255;
                            if (y < 12) {
                                // Row y below 12 is cut into back-to-back runs of y + 1 pixels.
                                // Any tail shorter than that is skipped, and both buffers skip the
                                // same pixels.
                                for (int x = 0; x + y + 1 <= kWidth; x += y + 1)
                                    painter.Span(y, x, y + 1, coverage.data());
                            } else {
                                painter.Span(y, 0, kWidth, coverage.data());
                            }
                        }
                    }
                    // Only the first differing pixel in each case is reported, to keep the output
                    // short.
                    for (int i = 0; i < kWidth * kHeight; ++i)
                        if (fast[i] != slow[i]) {
                            ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": " << std::hex
                                          << fast[i] << " against " << slow[i];
                            break;
                        }
                }
    }
}

TEST(SpanPainter, FastGradientLoopsMatchOnePixelAtATime) {
    // Padded gradients under transforms that run positions up and down, past both ends,
    // and not at all along a row; linear and radial about one centre.
    const swf::Matrix transforms[] = {
        swf::Matrix::Scale(1.7, 1.3),
        {0.9, -0.6, 0.4, 1.1, -20, 35},
        {-1.3, 0.2, -0.3, -0.8, 70, 30},
        {0, 0.5, 2, 0, -3, -7},
        {0.013, 0.002, -0.001, 0.011, 0.2, 0.3},
    };
    GradientTable table;
    // Three stops: red, then green at 0.6 alpha at position 0.4, then blue.
    BuildGradientTable({{0, 1, 0, 0, 1}, {0.4, 0, 1, 0, 0.6}, {1, 0, 0, 1, 1}}, table);
    constexpr int kWidth = 53, kHeight = 17;
    for (bool radial : {false, true})
        for (std::size_t t = 0; t < std::size(transforms); ++t) {
            SCOPED_TRACE(testing::Message() << (radial ? "radial" : "linear") << ", transform " << t);
            std::vector<uint32_t> fast(kWidth * kHeight, 0), slow = fast;
            for (bool on : {true, false}) {
                std::vector<uint32_t>& pixels = on ? fast : slow;
                PixelTarget target{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4};
                SpanPainter painter(target, {PixelBox{0, 0, kWidth, kHeight}});
                painter.SetFastPaths(on);
                if (radial)
                    painter.SetRadial(transforms[t], 30, 10, 0, 30, 10, 40, Spread::Pad, &table);
                else
                    painter.SetLinear(transforms[t], 10, 5, 60, 20, Spread::Pad, &table);
                std::vector<uint8_t> coverage(kWidth, 255);
                for (int y = 0; y < kHeight; ++y) {
                    // Each span runs from y % 5 to the row's end, so lengths 53 down to 49
                    // alternate between odd and even.
                    const int first = y % 5;  // runs of odd and even lengths
                    painter.Span(y, first, kWidth - first, coverage.data());
                }
            }
            // Fast and slow loops must agree to the bit.
            EXPECT_EQ(fast, slow);
        }
}

// A star with curved and straight edges, overlapping itself, in user units.
Path Star() {
    Path path;
    // Arguments are the end point and then, for curves only, the control point. Other commands
    // leave the control point at 0.
    auto add = [&](PathCommand::Op op, double x, double y, double cx = 0, double cy = 0) {
        path.commands.push_back({op, x, y, cx, cy});
    };
    add(PathCommand::Op::MoveTo, 10, 50);
    add(PathCommand::Op::LineTo, 90, 20);
    // A quadratic curve ending at (30, 85) with its control point at (95, 80).
    add(PathCommand::Op::CurveTo, 30, 85, 95, 80);
    add(PathCommand::Op::LineTo, 50, 5);
    add(PathCommand::Op::CurveTo, 10, 50, 0, 90);
    add(PathCommand::Op::Close, 0, 0);
    return path;
}

void CairoPath(cairo_t* cr, const Path& path) {
    double x = 0, y = 0;
    for (const auto& c : path.commands) {
        switch (c.op) {
        case PathCommand::Op::MoveTo: cairo_move_to(cr, c.x, c.y); break;
        case PathCommand::Op::LineTo: cairo_line_to(cr, c.x, c.y); break;
        case PathCommand::Op::CurveTo:
            // The start point of the quadratic is cairo's current point at this step.
            cairo_get_current_point(cr, &x, &y);
            // A quadratic becomes an equivalent cubic by putting both cubic control points two
            // thirds of the way from each end toward the quadratic control point.
            cairo_curve_to(cr, x + 2.0 / 3 * (c.cx - x), y + 2.0 / 3 * (c.cy - y),
                           c.x + 2.0 / 3 * (c.cx - c.x), c.y + 2.0 / 3 * (c.cy - c.y), c.x, c.y);
            break;
        case PathCommand::Op::Close: cairo_close_path(cr); break;
        }
    }
}

// Sources of each kind the scanline fill paints, made as the renderer makes them.
std::vector<std::pair<const char*, cairo_pattern_t*>> Sources(cairo_surface_t* bitmap) {
    // The caller owns every pattern returned and must destroy each one, as the test does after
    // using it.
    std::vector<std::pair<const char*, cairo_pattern_t*>> out;
    out.push_back({"solid", cairo_pattern_create_rgba(0.8, 0.2, 0.1, 0.7)});
    auto stops = [](cairo_pattern_t* p) {
        cairo_pattern_add_color_stop_rgba(p, 0.1, 1, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0, 1, 0, 0.4);
        // Two stops at 0.5 make the colour jump there rather than blend.
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 0, 1);  // a hard step
        cairo_pattern_add_color_stop_rgba(p, 0.9, 0, 0, 1, 1);
        return p;
    };
    const cairo_matrix_t skew = {0.7, 0.2, 0.4, 1.1, -20, 10};
    struct Gradient {
        const char* name;
        cairo_pattern_t* pattern;
        cairo_extend_t extend;
    };
    for (Gradient g :
         {Gradient{"linear pad", cairo_pattern_create_linear(20, 10, 60, 40), CAIRO_EXTEND_PAD},
          Gradient{"linear reflect", cairo_pattern_create_linear(30, 30, 45, 35), CAIRO_EXTEND_REFLECT},
          Gradient{"linear repeat", cairo_pattern_create_linear(30, 30, 45, 35), CAIRO_EXTEND_REPEAT},
          Gradient{"radial pad", cairo_pattern_create_radial(50, 50, 0, 50, 50, 30), CAIRO_EXTEND_PAD},
          Gradient{"radial repeat", cairo_pattern_create_radial(50, 50, 0, 50, 50, 12), CAIRO_EXTEND_REPEAT},
          Gradient{"focal reflect", cairo_pattern_create_radial(38, 50, 0, 50, 50, 20),
                   CAIRO_EXTEND_REFLECT}}) {
        stops(g.pattern);
        cairo_pattern_set_extend(g.pattern, g.extend);
        // Every gradient is skewed by the same pattern matrix, so the painter must follow a
        // non-axis-aligned mapping from user space.
        cairo_pattern_set_matrix(g.pattern, &skew);
        out.push_back({g.name, g.pattern});
    }
    struct Bitmap {
        const char* name;
        cairo_extend_t extend;
        cairo_filter_t filter;
        cairo_matrix_t matrix;  // user space to the bitmap's pixels
    };
    for (Bitmap b :
         {Bitmap{"bitmap repeat nearest",
                 CAIRO_EXTEND_REPEAT,
                 CAIRO_FILTER_NEAREST,
                 {0.3, 0.1, -0.2, 0.35, 2, 1}},
          Bitmap{"bitmap pad smooth", CAIRO_EXTEND_PAD, CAIRO_FILTER_GOOD, {0.3, 0.1, -0.2, 0.35, -5, -4}},
          Bitmap{"bitmap repeat smooth",
                 CAIRO_EXTEND_REPEAT,
                 CAIRO_FILTER_GOOD,
                 {0.12, 0.05, -0.04, 0.15, 3, 7}}}) {
        // The pattern holds its own reference to the surface, so the bitmap can be destroyed after
        // the patterns.
        cairo_pattern_t* p = cairo_pattern_create_for_surface(bitmap);
        cairo_pattern_set_extend(p, b.extend);
        cairo_pattern_set_filter(p, b.filter);
        cairo_pattern_set_matrix(p, &b.matrix);
        out.push_back({b.name, p});
    }
    return out;
}

TEST(ScanlineFill, MatchesCairo) {
    constexpr int kSize = 120;
    cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    // cairo requires a flush before writing a surface's pixels directly and mark_dirty after. Rows
    // are addressed by cairo's stride, not by 16 x 4 bytes.
    cairo_surface_flush(bitmap);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap) +
                                                    y * cairo_image_surface_get_stride(bitmap));
            // Opaque, with red following x, green following y and blue following x ^ y, so
            // neighbouring texels differ and sampling errors show.
            row[x] = 0xff000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | uint32_t((x ^ y) * 16);
        }
    cairo_surface_mark_dirty(bitmap);
    const cairo_matrix_t turned = {0.9, 0.35, -0.3, 1.0, 8.5, 3.25};
    for (auto [name, source] : Sources(bitmap)) {
        for (cairo_fill_rule_t rule : {CAIRO_FILL_RULE_EVEN_ODD, CAIRO_FILL_RULE_WINDING}) {
            SCOPED_TRACE(std::string(name) + (rule == CAIRO_FILL_RULE_EVEN_ODD ? " even-odd" : " winding"));
            cairo_surface_t* surfaces[2];
            // Surface 0 is filled by cairo and surface 1 by the scanline fill. Both get the same
            // background, clip, fill rule and transform, so only the filling differs.
            for (int k = 0; k < 2; ++k) {
                surfaces[k] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
                cairo_t* cr = cairo_create(surfaces[k]);
                cairo_set_source_rgba(cr, 0.1, 0.5, 0.9, 0.8);
                cairo_paint(cr);
                // The clip lies on whole pixels; a clip of part pixels makes the scanline fill
                // decline, as the next test checks.
                cairo_rectangle(cr, 4, 6, 100, 90);  // a clip of whole pixels
                cairo_clip(cr);
                cairo_set_fill_rule(cr, rule);
                cairo_set_matrix(cr, &turned);
                if (k == 0) {
                    cairo_set_source(cr, source);
                    CairoPath(cr, Star());
                    cairo_fill(cr);
                } else {
                    // True means the scanline fill painted it itself. It is expected for every
                    // source made by Sources.
                    EXPECT_TRUE(FillWithScanlines(cr, Star(), source));
                }
                cairo_destroy(cr);
                cairo_surface_flush(surfaces[k]);
            }
            // Edges may differ by the rasterisers' sampling; colours inside may not.
            int far = 0, worst = 0;
            for (int y = 0; y < kSize; ++y) {
                auto* a = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surfaces[0]) +
                                                      y * cairo_image_surface_get_stride(surfaces[0]));
                auto* b = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surfaces[1]) +
                                                      y * cairo_image_surface_get_stride(surfaces[1]));
                for (int x = 0; x < kSize; ++x) {
                    int d = 0;
                    // Each pixel's difference is its worst channel among alpha, red, green and
                    // blue.
                    for (int shift : {0, 8, 16, 24})
                        d = std::max(d, std::abs(Byte(a[x], shift) - Byte(b[x], shift)));
                    worst = std::max(worst, d);
                    if (d > 3) ++far;
                }
            }
            // Up to 80 pixels may differ by more than 3, which allows for edge sampling. No
            // channel anywhere may differ by more than 40.
            EXPECT_LE(far, 80);
            EXPECT_LE(worst, 40);
            for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
        }
        cairo_pattern_destroy(source);
    }
    cairo_surface_destroy(bitmap);
}

// Each case sets one context state the scanline fill cannot reproduce; it must then return false
// and leave the fill undone for cairo.
TEST(ScanlineFill, LeavesToCairoWhatItCannotPaint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_pattern_t* solid = cairo_pattern_create_rgb(1, 0, 0);
    Path path = Star();
    struct Case {
        const char* name;
        void (*set)(cairo_t*);
    };
    for (const Case& c :
         {Case{"another operator", [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_ADD); }},
          Case{"no anti-aliasing", [](cairo_t* cr) { cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); }},
          Case{"a clip of part pixels",
               [](cairo_t* cr) {
                   cairo_rectangle(cr, 0.5, 0, 10, 10);
                   cairo_clip(cr);
               }},
          Case{"a turned clip", [](cairo_t* cr) {
                   cairo_rotate(cr, 0.3);
                   cairo_rectangle(cr, 0, 0, 10, 10);
                   cairo_clip(cr);
                   // Resetting the matrix after clipping leaves the clip turned while the path is
                   // given in device space.
                   cairo_identity_matrix(cr);
               }}}) {
        // A fresh context per case keeps one case's state from carrying into the next; the surface
        // itself is shared.
        cairo_t* cr = cairo_create(surface);
        c.set(cr);
        EXPECT_FALSE(FillWithScanlines(cr, path, solid)) << c.name;
        cairo_destroy(cr);
    }
    cairo_pattern_destroy(solid);
    cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace flash
