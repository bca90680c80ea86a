#include "chrome/skin_painting.h"

#include <gtest/gtest.h>

namespace {

// A 9 x 9 skin of nine 3 x 3 blocks, each of its own colour, cut by Border (3, 3, 6, 6).
QColor BlockColour(int column, int row) { return QColor(40 + 80 * column, 40 + 80 * row, 7); }

QImage NineBlockSkin() {
    QImage skin(9, 9, QImage::Format_RGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) skin.setPixelColor(x, y, BlockColour(x / 3, y / 3));
    return skin;
}

SkinDescription NineBlockLayout() {
    SkinDescription layout;
    layout.border = {3, 3, 6, 6};
    layout.size = {9, 9};
    layout.bgrColor = {1, 2, 250};
    return layout;
}

QImage Paint(const QImage& skin, const SkinBorderSizes& sizes, const SkinDescription& layout, QSize client) {
    QImage target(client, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    PaintSkin(painter, skin, sizes, layout, client, "");
    return target;
}

}  // namespace

// Corners land unscaled at the window's corners, the edges stretch between them, and
// the middle is the background colour.
TEST(SkinPainting, NineSlicesLandAtTheirPlaces) {
    const QImage skin = NineBlockSkin();
    const SkinDescription layout = NineBlockLayout();
    const QSize client(120, 110);
    const QImage out = Paint(skin, BorderSizesFor(layout.border, skin.size()), layout, client);
    struct Probe {
        QPoint at;
        QColor colour;
    };
    const QColor background(1, 2, 250);
    const std::vector<Probe> probes{
        {{0, 0}, BlockColour(0, 0)},    {{2, 2}, BlockColour(0, 0)},    {{119, 0}, BlockColour(2, 0)},
        {{117, 2}, BlockColour(2, 0)},  {{0, 109}, BlockColour(0, 2)},  {{119, 109}, BlockColour(2, 2)},
        {{60, 1}, BlockColour(1, 0)},   {{60, 108}, BlockColour(1, 2)}, {{1, 55}, BlockColour(0, 1)},
        {{118, 55}, BlockColour(2, 1)}, {{3, 0}, BlockColour(1, 0)},    {{116, 0}, BlockColour(1, 0)},
        {{60, 55}, background},         {{10, 10}, background},
    };
    for (const Probe& p : probes) EXPECT_EQ(out.pixelColor(p.at), p.colour) << p.at.x() << "," << p.at.y();
}

TEST(SkinPainting, WithoutABitmapOnlyTheBackgroundColour) {
    const SkinDescription layout = NineBlockLayout();
    const QImage out = Paint(QImage(), {3, 3, 3, 3}, layout, QSize(30, 20));
    for (QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(15, 10)})
        EXPECT_EQ(out.pixelColor(p), QColor(1, 2, 250));
}

// Border sizes far larger than the bitmap: the copies are clipped to the bitmap, so
// what exists is painted where it belongs and the rest stays the background colour.
TEST(SkinPainting, BordersLargerThanTheBitmapAreClipped) {
    const QImage skin = NineBlockSkin();
    SkinDescription layout = NineBlockLayout();
    const SkinBorderSizes sizes{20, 20, 20, 20};
    const QImage out = Paint(skin, sizes, layout, QSize(200, 150));
    EXPECT_EQ(out.pixelColor(0, 0), BlockColour(0, 0));
    EXPECT_EQ(out.pixelColor(8, 8), BlockColour(2, 2));
    EXPECT_EQ(out.pixelColor(12, 12), QColor(1, 2, 250));  // beyond the bitmap
    // The top-right copy starts 11 pixels left of the bitmap: its existing 9 columns
    // land at the right edge of the window.
    EXPECT_EQ(out.pixelColor(199, 0), BlockColour(2, 0));
    EXPECT_EQ(out.pixelColor(180, 0), QColor(1, 2, 250));
}

TEST(SkinPainting, TitleRectangleFollowsItsAnchors) {
    SkinDescription skin;
    skin.size = {200, 100};
    skin.text = {10, 8, 150, 25, 1, 1, 1};
    EXPECT_EQ(TitleRect(skin, 300, 150), QRect(QPoint(10, 8), QPoint(249, 24)));
    skin.text.horizontalAnchor = 2;
    skin.text.verticalAnchor = 2;
    EXPECT_EQ(TitleRect(skin, 300, 150), QRect(QPoint(110, 58), QPoint(249, 74)));
}

TEST(SkinPainting, TitleIsDrawnInTheTextColour) {
    SkinDescription layout = NineBlockLayout();
    layout.text = {0, 0, 9, 9, 1, 1, 1};
    layout.textColor = {255, 0, 0};
    QImage target(200, 120, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        QFont font = painter.font();
        font.setPixelSize(40);
        painter.setFont(font);
        PaintSkin(painter, NineBlockSkin(), {3, 3, 3, 3}, layout, target.size(), "WWW");
    }
    int red = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x)
            red += target.pixelColor(x, y).red() > 240 && target.pixelColor(x, y).green() < 60;
    EXPECT_GT(red, 20);
}
