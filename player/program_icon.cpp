/*
 * Draws the program's icon in code rather than loading it: a dark rounded film frame with light
 * perforations along its top and bottom and a red play triangle, rendered at 16, 32 and 48 pixels
 * into one QIcon so that each use can take the nearest size.
 */
#include "player/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A film frame with a play mark, drawn at one size.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is laid out on a 16-unit grid scaled to the pixmap, so at 32 pixels one unit is
    // 2 pixels and the frame spans x 2 to 30.
    const qreal unit = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x30, 0x60));
    painter.drawRoundedRect(QRectF(unit, 2 * unit, 14 * unit, 12 * unit), unit, unit);
    painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
    for (int i = 0; i < 4; ++i) {
        painter.drawRect(QRectF((2 + 3.5 * i) * unit, 3 * unit, 2 * unit, unit));
        painter.drawRect(QRectF((2 + 3.5 * i) * unit, 12 * unit, 2 * unit, unit));
    }
    painter.setBrush(QColor(0xE0, 0x40, 0x30));
    const QPointF play[] = {{6 * unit, 5 * unit}, {11 * unit, 8 * unit}, {6 * unit, 11 * unit}};
    painter.drawPolygon(play, 3);
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(DrawIcon(size));
    return icon;
}
