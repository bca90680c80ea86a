/*
 * Paints the skinned window as a nine-part frame: the skin bitmap's four corners copied unscaled
 * into the client's corners, its four edges stretched from a one-pixel line just inside the
 * corners, and the title in a rectangle laid out against the design size, all over a solid
 * background. Each copy is clipped against the bitmap, so border sizes larger than the image leave
 * background where the bitmap has no pixels.
 */
#include "chrome/skin_painting.h"

#include <QFontMetrics>

namespace {

QColor Colour(const SkinRgb& rgb) { return QColor(rgb.red & 0xFF, rgb.green & 0xFF, rgb.blue & 0xFF); }

// An unscaled copy of source (x, y, w, h) to (tx, ty), clipped to the image: the part of
// the source outside the bitmap is left out, the rest lands where it would have.
void CopyClipped(QPainter& painter, const QImage& image, int x, int y, int w, int h, int tx, int ty) {
    const QRect wanted(x, y, w, h);
    const QRect source = wanted.intersected(image.rect());
    if (source.isEmpty()) return;
    // With an image 100 wide, x -5, w 20 and tx 200, the source is columns 0..14 and lands at 205,
    // where column 0 would have gone.
    painter.drawImage(QPoint(tx + source.x() - x, ty + source.y() - y), image, source);
}

// A stretched copy of a one-pixel column or row of the source; nothing when that line
// lies outside the bitmap.
void StretchClipped(QPainter& painter, const QImage& image, const QRect& sourceLine, const QRect& target) {
    if (target.width() <= 0 || target.height() <= 0) return;
    const QRect source = sourceLine.intersected(image.rect());
    if (source.isEmpty()) return;
    // The part of the line that exists keeps its place along the line.
    QRect to = target;
    if (sourceLine.width() == 1) {
        // A column 1 wide is stretched across, so only its height is clipped: a 30-high line in a
        // 20-high image fills the target's top 20 rows.
        to.setTop(target.top() + source.top() - sourceLine.top());
        to.setHeight(source.height());
    } else {
        to.setLeft(target.left() + source.left() - sourceLine.left());
        to.setWidth(source.width());
    }
    painter.drawImage(to, image, source);
}

}  // namespace

SkinBorderSizes BorderSizesFor(const SkinRect& border, QSize imageSize) {
    // Right and bottom in the layout are positions from the image's left and top: an image 200
    // wide with border.right 180 gives a right border 20 wide.
    return {border.left, border.top, imageSize.width() - border.right, imageSize.height() - border.bottom};
}

QRect TitleRect(const SkinDescription& skin, int w, int h) {
    const SkinTextRect& t = skin.text;
    int left = t.left;
    int top = t.top;
    if (t.horizontalAnchor == static_cast<int>(SkinAnchor::Far)) left = w - skin.size.width + t.left;
    if (t.verticalAnchor == static_cast<int>(SkinAnchor::Far)) top = h - skin.size.height + t.top;
    const int right = w - skin.size.width + t.right;
    const int bottom = top + t.bottom - t.top;
    // QRect's corner points are inclusive, hence the - 1: with design width 400, t.right 300 and a
    // window 600 wide, the title ends at column 499; a right end at or before the left end makes
    // an invalid rectangle and no title.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void PaintSkin(QPainter& painter, const QImage& skin, const SkinBorderSizes& s, const SkinDescription& layout,
               QSize client, const std::string& title) {
    const int w = client.width();
    const int h = client.height();
    const QColor background = Colour(layout.bgrColor);
    painter.fillRect(QRect(0, 0, w, h), background);
    if (skin.isNull()) return;

    const int iw = skin.width();
    const int ih = skin.height();
    CopyClipped(painter, skin, 0, 0, s.left, s.top, 0, 0);
    CopyClipped(painter, skin, iw - s.right, 0, s.right, s.top, w - s.right, 0);
    CopyClipped(painter, skin, 0, ih - s.bottom, s.left, s.bottom, 0, h - s.bottom);
    CopyClipped(painter, skin, iw - s.right, ih - s.bottom, s.right, s.bottom, w - s.right, h - s.bottom);
    const int middleWidth = w - s.right - s.left;
    const int middleHeight = h - s.top - s.bottom;
    // Top and bottom edges repeat the pixel column at s.left, the sides the row at s.top; a window
    // narrower than both borders gives a negative middle, which StretchClipped skips.
    StretchClipped(painter, skin, QRect(s.left, 0, 1, s.top), QRect(s.left, 0, middleWidth, s.top));
    StretchClipped(painter, skin, QRect(s.left, ih - s.bottom, 1, s.bottom),
                   QRect(s.left, h - s.bottom, middleWidth, s.bottom));
    StretchClipped(painter, skin, QRect(0, s.top, s.left, 1), QRect(0, s.top, s.left, middleHeight));
    StretchClipped(painter, skin, QRect(iw - s.right, s.top, s.right, 1),
                   QRect(w - s.right, s.top, s.right, middleHeight));

    const QRect textRect = TitleRect(layout, w, h);
    if (!title.empty() && textRect.isValid()) {
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        switch (static_cast<SkinTextAlignment>(layout.text.alignment)) {
        case SkinTextAlignment::Right: flags |= Qt::AlignRight; break;
        case SkinTextAlignment::Centre: flags |= Qt::AlignHCenter; break;
        default: flags |= Qt::AlignLeft; break;
        }
        const QString text =
            painter.fontMetrics().elidedText(QString::fromStdString(title), Qt::ElideRight, textRect.width());
        painter.setPen(Colour(layout.textColor));
        painter.drawText(textRect, flags, text);
    }
    // Covers what was drawn more than 50 pixels in from every side: for a 300 x 200 client, x
    // 50..249 and y 50..149; below 101 pixels either way the rectangle is invalid and nothing is
    // filled.
    const QRect middle(QPoint(50, 50), QPoint(w - 50 - 1, h - 50 - 1));
    if (middle.isValid()) painter.fillRect(middle, background);
}
