#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "chrome/picture_drawing.h"
#include "builders/picture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

CPicture PictureOf(const RgbImage& image) {
    TempDir dir;
    WriteFileBytes(dir / "p.bmp", WriteBmp(image));
    CPicture picture;
    EXPECT_TRUE(picture.Load(dir / "p.bmp"));
    return picture;
}

QImage Target(int w, int h) {
    QImage target(w, h, QImage::Format_RGB32);
    target.fill(QColor(1, 2, 3));
    return target;
}

const QColor kLight(0x96, 0x96, 0x96), kDark(0x80, 0x80, 0x80);

TEST(PictureDraw, CentresThePictureOnACheckerboard) {
    CPicture picture = PictureOf(RgbImage::Solid(2, 2, 255, 0, 0));
    QImage target = Target(100, 100);
    {
        QPainter painter(&target);
        Draw(picture, painter, QRect(0, 0, 100, 100));
    }
    EXPECT_EQ(target.pixelColor(0, 0), kLight);
    EXPECT_EQ(target.pixelColor(24, 24), kLight);
    EXPECT_EQ(target.pixelColor(25, 0), kDark);
    EXPECT_EQ(target.pixelColor(0, 25), kDark);
    EXPECT_EQ(target.pixelColor(25, 25), kLight);
    EXPECT_EQ(target.pixelColor(99, 60), kDark);   // column 3, row 2
    EXPECT_EQ(target.pixelColor(99, 80), kLight);  // column 3, row 3
    // (100 - 2) / 2 = 49.
    EXPECT_EQ(target.pixelColor(48, 49), kLight);
    EXPECT_EQ(target.pixelColor(49, 49), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(51, 50), kLight);
}

TEST(PictureDraw, PictureLargerThanTheRectangleStartsAtItsCorner) {
    RgbImage image = RgbImage::Solid(30, 30, 0, 0, 200);
    image.Set(0, 0, 0, 200, 0);
    QImage target = Target(60, 60);
    {
        QPainter painter(&target);
        Draw(PictureOf(image), painter, QRect(5, 5, 20, 20));
    }
    EXPECT_EQ(target.pixelColor(5, 5), QColor(0, 200, 0));
    EXPECT_EQ(target.pixelColor(24, 24), QColor(0, 0, 200));
    EXPECT_EQ(target.pixelColor(25, 25), QColor(1, 2, 3));  // outside the rectangle
    EXPECT_EQ(target.pixelColor(4, 4), QColor(1, 2, 3));
}

TEST(PictureDrawFitted, NeverEnlargesWhenFitting) {
    CPicture picture = PictureOf(RgbImage::Solid(50, 50, 255, 0, 0));
    QImage target = Target(200, 100);
    {
        QPainter painter(&target);
        DrawFitted(picture, painter, QRect(0, 0, 200, 100), 0x00FF0000, true);  // blue background
    }
    const QColor blue(0, 0, 255), red(255, 0, 0);
    EXPECT_EQ(target.pixelColor(74, 50), blue);
    EXPECT_EQ(target.pixelColor(75, 25), red);
    EXPECT_EQ(target.pixelColor(124, 74), red);
    EXPECT_EQ(target.pixelColor(125, 74), blue);
    EXPECT_EQ(target.pixelColor(124, 75), blue);
    EXPECT_EQ(target.pixelColor(75, 24), blue);
}

TEST(PictureDrawFitted, ShrinksToFitOrStretchesToFill) {
    RgbImage image = RgbImage::Solid(400, 100, 255, 0, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x) image.Set(x, y, 0, 255, 0);
    CPicture picture = PictureOf(image);
    const QColor background(10, 20, 30), red(255, 0, 0), green(0, 255, 0);

    QImage fitted = Target(200, 100);
    {
        QPainter painter(&fitted);
        DrawFitted(picture, painter, QRect(0, 0, 200, 100), 0x001E140A, true);
    }
    // Scale 0.5: 200 x 50 at (0, 25).
    EXPECT_EQ(fitted.pixelColor(0, 24), background);
    EXPECT_EQ(fitted.pixelColor(0, 25), red);
    EXPECT_EQ(fitted.pixelColor(99, 74), red);
    EXPECT_EQ(fitted.pixelColor(100, 74), green);
    EXPECT_EQ(fitted.pixelColor(199, 75), background);

    QImage stretched = Target(200, 100);
    {
        QPainter painter(&stretched);
        DrawFitted(picture, painter, QRect(0, 0, 200, 100), 0x001E140A, false);
    }
    EXPECT_EQ(stretched.pixelColor(0, 0), red);
    EXPECT_EQ(stretched.pixelColor(99, 99), red);
    EXPECT_EQ(stretched.pixelColor(100, 0), green);
    EXPECT_EQ(stretched.pixelColor(199, 99), green);
}

TEST(PictureDrawFitted, EmptyPictureLeavesTheBackground) {
    CPicture empty;
    QImage target = Target(20, 20);
    {
        QPainter painter(&target);
        DrawFitted(empty, painter, QRect(0, 0, 20, 20), 0x000000FF, true);
    }
    EXPECT_EQ(target.pixelColor(10, 10), QColor(255, 0, 0));
}

}  // namespace
