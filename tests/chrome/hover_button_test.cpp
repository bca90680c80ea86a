#include "chrome/hover_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>

#include "builders/picture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// A strip of four 50 x 30 frames, each a solid colour of its own.
const uint8_t kFrameRed[4] = {10, 70, 130, 190};

std::string WriteStrip(const TempDir& dir, int width, int height) {
    RgbImage strip = RgbImage::Solid(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            strip.Set(x, y, kFrameRed[std::min(x / std::max(width / 4, 1), 3)], 5, 5);
    const std::string path = dir / "strip.bmp";
    WriteFileBytes(path, WriteBmp(strip));
    return path;
}

int DrawnRed(CHoverButton& button) {
    QImage image(button.size(), QImage::Format_RGB32);
    button.render(&image);
    return image.pixelColor(button.width() / 2, button.height() / 2).red();
}

}  // namespace

TEST(HoverButton, StripOfFourFramesSizesTheButton) {
    TempDir dir;
    CHoverButton button("-");
    button.move(7, 9);
    ASSERT_TRUE(button.LoadStripFromFile(WriteStrip(dir, 200, 30)));
    EXPECT_EQ(button.size(), QSize(50, 30));
    EXPECT_EQ(button.pos(), QPoint(7, 9));
    EXPECT_FALSE(button.LoadStripFromFile(dir / "absent.bmp"));
    EXPECT_EQ(button.size(), QSize(50, 30));
}

// Disabled wins over pressed and hover, pressed over hover.
TEST(HoverButton, DrawsTheFrameOfItsState) {
    TempDir dir;
    CHoverButton button("X");
    ASSERT_TRUE(button.LoadStripFromFile(WriteStrip(dir, 200, 30)));
    EXPECT_EQ(DrawnRed(button), kFrameRed[0]);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.CurrentFrame(), CHoverButton::Frame::Hover);
    EXPECT_EQ(DrawnRed(button), kFrameRed[1]);
    button.setDown(true);
    EXPECT_EQ(DrawnRed(button), kFrameRed[3]);
    button.setEnabled(false);
    EXPECT_EQ(DrawnRed(button), kFrameRed[2]);
    button.setEnabled(true);
    button.setDown(false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(DrawnRed(button), kFrameRed[0]);
}
