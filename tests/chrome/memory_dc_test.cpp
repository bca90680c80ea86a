#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "chrome/memory_dc.h"

namespace {

QImage Target() {
    QImage target(200, 120, QImage::Format_RGB32);
    target.fill(QColor(1, 2, 3));
    return target;
}

TEST(CMemoryDC, CoversTheRectangleInTheTargetsCoordinates) {
    QImage target = Target();
    {
        QPainter painter(&target);
        CMemoryDC dc(&painter, QRect(QPoint(10, 20), QPoint(109, 69)));  // (10, 20)-(110, 70)
        ASSERT_TRUE(dc.IsValid());
        EXPECT_EQ(dc.Image().size(), QSize(100, 50));
        dc->fillRect(QRect(10, 20, 100, 50), Qt::white);
        dc->fillRect(QRect(10, 20, 1, 1), QColor(200, 0, 0));
        EXPECT_EQ(dc.Image().pixelColor(0, 0), QColor(200, 0, 0));
        // Nothing reaches the target before the object dies.
        EXPECT_EQ(target.pixelColor(10, 20), QColor(1, 2, 3));
    }
    EXPECT_EQ(target.pixelColor(10, 20), QColor(200, 0, 0));
    EXPECT_EQ(target.pixelColor(109, 69), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(9, 20), QColor(1, 2, 3));
    EXPECT_EQ(target.pixelColor(110, 69), QColor(1, 2, 3));
    EXPECT_EQ(target.pixelColor(109, 70), QColor(1, 2, 3));
}

TEST(CMemoryDC, WithoutCopyBackNothingReachesTheTarget) {
    QImage target = Target();
    {
        QPainter painter(&target);
        CMemoryDC dc(&painter, QRect(0, 0, 50, 50), false);
        dc->fillRect(QRect(0, 0, 50, 50), Qt::white);
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(target.pixelColor(49, 49), QColor(1, 2, 3));
}

TEST(CMemoryDC, ImageThatCannotBeMadeIsReportedAndTheTargetKept) {
    QString reported;
    auto previous = CMemoryDC::SetFailureReporter([&](const QString& text) { reported = text; });
    QImage target = Target();
    {
        QPainter painter(&target);
        CMemoryDC dc(&painter, QRect(0, 0, 1 << 20, 1 << 20));
        EXPECT_FALSE(dc.IsValid());
    }
    CMemoryDC::SetFailureReporter(previous);
    EXPECT_TRUE(reported.startsWith("failed with error 12: ")) << reported.toStdString();
    EXPECT_EQ(target.pixelColor(0, 0), QColor(1, 2, 3));
}

}  // namespace
