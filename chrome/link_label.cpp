/*
 * Draws the text in blue with an underlined copy of the parent's font and turns each left press
 * into a call of the owner's handler or, with no handler, a shell open of the target when the
 * press falls on the text. Pressing and moving share InHotArea, so the hand cursor shows exactly
 * where such a press opens the target.
 */
#include "chrome/link_label.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "util/shell_open.h"

// Tracking delivers move events with no button held, which the hover cursor needs.
CLinkLabel::CLinkLabel(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void CLinkLabel::SetText(const std::string& text) {
    text_ = text;
    update();
}

QFont CLinkLabel::LinkFont() const {
    QFont font = parentWidget() ? parentWidget()->font() : this->font();
    font.setUnderline(true);
    return font;
}

bool CLinkLabel::InHotArea(const QPoint& point) const {
    const QFontMetrics metrics(LinkFont());
    const QString text = QString::fromStdString(text_);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    return point.x() >= 0 && point.x() < width && point.y() >= 0 && point.y() < height;
}

void CLinkLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(LinkFont());
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(text_));
}

void CLinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (clickHandler_)
            clickHandler_();
        else if (InHotArea(event->position().toPoint()))
            ShellOpen(target_, "");
    }
    QWidget::mousePressEvent(event);
}

void CLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    setCursor(InHotArea(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void CLinkLabel::leaveEvent(QEvent* event) {
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}
