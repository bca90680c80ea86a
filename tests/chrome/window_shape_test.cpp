#include "chrome/window_shape.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "builders/picture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

CPicture PictureOf(const RgbImage& image) {
    CPicture picture;
    std::vector<uint8_t> pixels = image.rgb;
    picture.Assign(image.width, image.height, std::move(pixels), 1, {});
    return picture;
}

// The pixels a region covers inside a W x H box, as "x,y" keys.
std::set<std::pair<int, int>> Covered(const QRegion& region, int w, int h) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (region.contains(QPoint(x, y))) pixels.insert({x, y});
    return pixels;
}

}  // namespace

// Each outline holds points well inside its polygon and leaves out the window's
// corners that lie outside it.
TEST(WindowShape, OutlinesCoverTheirPolygons) {
    struct Case {
        WindowShape kind;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    const int w = 300, h = 90;
    const std::vector<Case> cases{
        {WindowShape::Diamond,
         {{150, 45}, {150, 3}, {296, 45}, {150, 86}, {4, 45}},
         {{2, 2}, {297, 2}, {2, 87}, {297, 87}, {60, 10}}},
        {WindowShape::Ellipse,
         {{150, 45}, {150, 2}, {297, 45}, {150, 87}, {2, 45}},
         {{1, 1}, {298, 1}, {1, 88}, {298, 88}, {20, 8}}},
        {WindowShape::Triangle,
         {{150, 3}, {150, 80}, {10, 88}, {289, 88}},
         {{5, 5}, {294, 5}, {40, 30}, {260, 30}}},
        // Vertices (150, 0), (300, 30), (300, 60), (150, 90), (0, 60), (0, 30).
        {WindowShape::Hexagon,
         {{150, 2}, {297, 32}, {297, 58}, {150, 87}, {2, 58}, {2, 32}, {150, 45}},
         {{2, 2}, {297, 2}, {2, 87}, {297, 87}, {60, 5}}},
    };
    for (const Case& c : cases) {
        std::optional<QRegion> region = OutlineRegion(static_cast<int>(c.kind), w, h);
        ASSERT_TRUE(region) << static_cast<int>(c.kind);
        EXPECT_EQ(region->boundingRect().intersected(QRect(0, 0, w, h)), region->boundingRect())
            << static_cast<int>(c.kind);
        for (QPoint p : c.inside)
            EXPECT_TRUE(region->contains(p)) << static_cast<int>(c.kind) << " " << p.x() << "," << p.y();
        for (QPoint p : c.outside)
            EXPECT_FALSE(region->contains(p)) << static_cast<int>(c.kind) << " " << p.x() << "," << p.y();
    }
    for (int kind : {3, 5, 6, 7, -1, 9}) EXPECT_FALSE(OutlineRegion(kind, w, h)) << kind;
}

TEST(WindowShape, HexagonThirdsTruncate) {
    // 2H/3 is (2 * H) / 3: for H = 100 the lower side vertices sit at y = 66.
    std::optional<QRegion> region = OutlineRegion(static_cast<int>(WindowShape::Hexagon), 301, 100);
    ASSERT_TRUE(region);
    EXPECT_TRUE(region->contains(QPoint(299, 65)));
    EXPECT_FALSE(region->contains(QPoint(299, 70)));
    EXPECT_TRUE(region->contains(QPoint(299, 34)));
    EXPECT_FALSE(region->contains(QPoint(299, 30)));
}

// Key colour red 200 (0x0000C8) with tolerance 10: a pixel differing by less than 10
// in every channel is outside.
TEST(WindowShape, MaskRegionKeysColoursWithinTheTolerance) {
    RgbImage image = RgbImage::Solid(6, 4, 200, 0, 0);
    image.Set(1, 0, 0, 0, 0);     // opaque
    image.Set(5, 1, 0, 0, 255);   // only pixel of its row, in the last column
    image.Set(2, 2, 209, 9, 0);   // differs by 9: keyed
    image.Set(3, 2, 210, 0, 0);   // differs by 10: opaque
    image.Set(0, 3, 50, 50, 50);  // a run of three
    image.Set(1, 3, 60, 50, 50);
    image.Set(2, 3, 70, 50, 50);
    const QRegion region = RegionFromMask(PictureOf(image), 0x0000C8, 10);
    const std::set<std::pair<int, int>> expected{{1, 0}, {5, 1}, {3, 2}, {0, 3}, {1, 3}, {2, 3}};
    EXPECT_EQ(Covered(region, 6, 4), expected);
}

TEST(WindowShape, MaskRegionMatchesEveryPixelOfARandomPicture) {
    std::mt19937 random(7);
    RgbImage image = RgbImage::Solid(37, 29, 255, 0, 255);
    std::set<std::pair<int, int>> opaque;
    for (int y = 0; y < image.height; ++y) {
        // Repeat some rows so that bands of several rows form.
        if (y % 4 == 2) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* above = image.At(x, y - 1);
                image.Set(x, y, above[0], above[1], above[2]);
                if (opaque.count({x, y - 1})) opaque.insert({x, y});
            }
            continue;
        }
        for (int x = 0; x < image.width; ++x)
            if (random() % 3 == 0) {
                image.Set(x, y, 10, 20, 30);
                opaque.insert({x, y});
            }
    }
    const QRegion region = RegionFromMask(PictureOf(image), 0xFF00FF, 1);
    EXPECT_EQ(Covered(region, image.width, image.height), opaque);
    EXPECT_TRUE(RegionFromMask(PictureOf(RgbImage::Solid(5, 5, 255, 0, 255)), 0xFF00FF, 1).isEmpty());
    EXPECT_TRUE(RegionFromMask(CPicture(), 0, 1).isEmpty());
}

// A picture whose outline needs more rectangles than allowed makes no shape.
TEST(WindowShape, MaskRegionGivesUpBeyondItsRectangleLimit) {
    RgbImage stripes = RgbImage::Solid(8, 2, 0, 0, 0);
    for (int x = 0; x < 8; x += 2) stripes.Set(x, 0, 255, 255, 255);  // four runs in row 0
    stripes.Set(0, 1, 255, 255, 255);                                 // one more in row 1
    EXPECT_FALSE(RegionFromMask(PictureOf(stripes), 0x000000, 10, 5).isEmpty());
    EXPECT_TRUE(RegionFromMask(PictureOf(stripes), 0x000000, 10, 4).isEmpty());
}

// A shape picture that makes no usable shape gives nothing, and the window keeps its
// rectangle.
TEST(WindowShape, BadShapePicturesGiveNoShape) {
    TempDir dir;
    WriteFileBytes(dir / "garbage.png", "not a picture at all");
    WriteFileBytes(dir / "empty.bmp", "");
    WriteFileBytes(dir / "allkey.png", WritePng(RgbImage::Solid(20, 10, 0, 255, 0)));
    // A header announcing a picture wider than any window, with no pixels behind it.
    std::string huge = WriteBmp(RgbImage::Solid(2, 2, 1, 2, 3));
    const int32_t width = 100000;
    huge.replace(18, 4, reinterpret_cast<const char*>(&width), 4);
    WriteFileBytes(dir / "huge.bmp", huge);
    for (const std::string name : {"missing.png", "garbage.png", "empty.bmp", "allkey.png", "huge.bmp"})
        EXPECT_FALSE(RegionFromShapeImage(dir / name, 0x00FF00, 10)) << name;

    RgbImage round = RgbImage::Solid(20, 10, 0, 255, 0);
    for (int y = 2; y < 8; ++y)
        for (int x = 5; x < 15; ++x) round.Set(x, y, 200, 100, 50);
    WriteFileBytes(dir / "round.png", WritePng(round));
    std::optional<QRegion> region = RegionFromShapeImage(dir / "round.png", 0x00FF00, 10);
    ASSERT_TRUE(region);
    EXPECT_EQ(*region, QRegion(5, 2, 10, 6));
}

// A 10 x 8 alpha picture with Border (3, 2, 7, 6): each corner piece is black at its
// outermost pixel, so the region leaves out exactly the four window corners.
TEST(WindowShape, SkinCornersComposeWithTheBodyAndEdges) {
    RgbImage alpha = RgbImage::Solid(10, 8, 255, 255, 255);
    alpha.Set(0, 0, 0, 0, 0);
    alpha.Set(9, 0, 0, 0, 0);
    alpha.Set(0, 7, 0, 0, 0);
    alpha.Set(9, 7, 0, 0, 0);
    const SkinRect border{3, 2, 7, 6};
    const SkinCornerShape shape = MeasureSkinCorners(PictureOf(alpha), border);
    EXPECT_EQ(shape.leftWidth, 3);
    EXPECT_EQ(shape.topHeight, 2);
    EXPECT_EQ(shape.rightWidth, 3);
    EXPECT_EQ(shape.bottomHeight, 2);
    EXPECT_EQ(shape.leftInset, 0);
    EXPECT_EQ(shape.rightInset, 1);
    EXPECT_EQ(shape.topInset, 0);
    EXPECT_EQ(shape.bottomInset, 1);

    const int w = 40, h = 30;
    const QRegion region = SkinCornerRegion(shape, border, w, h);
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) expected.insert({x, y});
    for (auto corner : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) expected.erase(corner);
    EXPECT_EQ(Covered(region, w, h), expected);
}

TEST(WindowShape, ACornerWithoutOpaquePixelsLeavesASinglePixel) {
    RgbImage alpha = RgbImage::Solid(10, 8, 255, 255, 255);
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 4; ++x) alpha.Set(x, y, 0, 0, 0);  // the whole top-left piece
    const SkinRect border{3, 2, 7, 6};
    const SkinCornerShape shape = MeasureSkinCorners(PictureOf(alpha), border);
    EXPECT_TRUE(shape.topLeft.isEmpty());
    const QRegion region = SkinCornerRegion(shape, border, 40, 30);
    EXPECT_TRUE(region.contains(QPoint(0, 0)));
    EXPECT_FALSE(region.contains(QPoint(1, 0)));
    EXPECT_FALSE(region.contains(QPoint(0, 1)));
    EXPECT_TRUE(region.contains(QPoint(3, 2)));  // the body starts at (B0, B1)
}
