/*
 * Turns a CPicture's packed RGB888 pixels into a QImage and draws it into a target painter over a
 * checkerboard or a solid colour. Each drawing function paints into a CMemoryDC, which copies the
 * finished rectangle to the target when the function returns; an invalid one means nothing is
 * drawn.
 */
#include "chrome/picture_drawing.h"

#include <QColor>

#include "chrome/memory_dc.h"
#include "images/picture_placement.h"

namespace {

// 0x00RRGGBB here; the BGR form below reads the same bits the other way round, so 0x000000FF is
// blue here and red there.
QColor ColorFromRgbValue(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
QColor ColorFromBgrValue(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void FillChecker(QPainter& painter, const QRect& rect) {
    // Squares start at CheckerSquareStart of each edge and are clipped to the rectangle, so the
    // edge squares can be partial.
    for (int y = CheckerSquareStart(rect.top()); y <= rect.bottom(); y += kCheckerSquare)
        for (int x = CheckerSquareStart(rect.left()); x <= rect.right(); x += kCheckerSquare)
            painter.fillRect(QRect(x, y, kCheckerSquare, kCheckerSquare).intersected(rect),
                             ColorFromRgbValue(CheckerColor(x, y)));
}

// Pixels copied as they are when stretched: no smoothing between neighbours.
void DrawPixels(QPainter& painter, const QImage& image, const QRect& destination) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(destination, image);
}

}  // namespace

QImage PictureToImage(const CPicture& picture) {
    if (picture.IsEmpty()) return {};
    // The view wraps the picture's buffer without owning it, with rows three bytes per pixel;
    // copy() gives the caller an image that outlives the picture.
    QImage view(picture.Pixels(), picture.Width(), picture.Height(), picture.Width() * 3,
                QImage::Format_RGB888);
    return view.copy();
}

void Draw(const CPicture& picture, QPainter& target, const QRect& rect) {
    CMemoryDC dc(&target, rect);
    if (!dc.IsValid()) return;
    FillChecker(dc.Painter(), rect);
    if (picture.IsEmpty()) return;
    // Right and bottom are passed exclusive: left 10 with width 100 gives 110, where
    // QRect::right() would give 109.
    PicturePlacement at = CentredPlacement(rect.left(), rect.top(), rect.left() + rect.width(),
                                           rect.top() + rect.height(), picture.Width(), picture.Height());
    DrawPixels(dc.Painter(), PictureToImage(picture), QRect(at.x, at.y, at.width, at.height));
}

void DrawFitted(const CPicture& picture, QPainter& target, const QRect& rect, uint32_t background, bool fit) {
    CMemoryDC dc(&target, rect);
    if (!dc.IsValid()) return;
    dc->fillRect(rect, ColorFromBgrValue(background));
    if (picture.IsEmpty()) return;
    PicturePlacement at = FittedPlacement(rect.left(), rect.top(), rect.left() + rect.width(),
                                          rect.top() + rect.height(), picture.Width(), picture.Height(), fit);
    if (at.width <= 0 || at.height <= 0) return;
    DrawPixels(dc.Painter(), PictureToImage(picture), QRect(at.x, at.y, at.width, at.height));
}
