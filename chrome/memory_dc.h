#pragma once
// CMemoryDC: an off-screen image over a rectangle of a target painter. Draw into it
// with the target's own coordinates; when the object dies, the finished picture is
// copied to the same rectangle of the target in one step (unless copy back is off),
// so that pictures drawn in several steps never show half-finished.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>

class CMemoryDC {
public:
    CMemoryDC(QPainter* target, const QRect& rect, bool copyBack = true);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // The off-screen painter; its origin is moved so that the rectangle's top-left
    // corner lands on the image's first pixel.
    QPainter& Painter() { return painter_; }
    QPainter* operator->() { return &painter_; }
    const QImage& Image() const { return image_; }
    const QRect& Rect() const { return rect_; }
    bool IsValid() const { return !image_.isNull(); }

    // Shows the text of a failed image creation ("failed with error %d: %s"); the
    // default is a message box titled "Error" without owner. Returns the previous one.
    using FailureReporter = std::function<void(const QString& text)>;
    static FailureReporter SetFailureReporter(FailureReporter reporter);

private:
    QPainter* target_;  // nullptr when copy back is off
    QRect rect_;
    bool copyBack_;
    QImage image_;
    QPainter painter_;
};
