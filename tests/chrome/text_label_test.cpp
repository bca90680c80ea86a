#include "chrome/text_label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

// The measurement never wraps: a line wider than the limit widens the result, and
// only the text's own line breaks add lines. Both sides carry a margin of 10.
TEST(TextLabel, MeasureDoesNotWrap) {
    CTextLabel label;
    label.SetStyle(false, false, false, 0x000000, 0, 14, "DejaVu Sans");
    const std::string line = "A caption that is wider than its limit";
    label.SetText(line);
    const QFontMetrics metrics(label.LabelFont());
    const int lineWidth = metrics.horizontalAdvance(QString::fromStdString(line));
    int width = lineWidth / 2, height = 0;
    label.MeasureText(width, height);
    EXPECT_GE(width, lineWidth + 10 - 1);
    EXPECT_LE(width, lineWidth + 10 + 2);
    const int oneLine = height;

    label.SetText(line + "\n" + line);
    width = lineWidth / 2;
    label.MeasureText(width, height);
    EXPECT_GT(height - 10, (oneLine - 10) * 3 / 2);
}

// A white box with a black frame, the text in the label's colour inside it.
TEST(TextLabel, PaintsItsBoxAndText) {
    CTextLabel label;
    label.SetStyle(false, true, false, 0x0000FF, 1, 20, "DejaVu Sans");
    label.SetText("WWWW");
    label.resize(120, 40);
    QImage image(label.size(), QImage::Format_RGB32);
    label.render(&image);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(119, 39), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 20), QColor(Qt::white));
    int red = 0;
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 116; ++x)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    EXPECT_GT(red, 20);
}
