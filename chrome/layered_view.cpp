#include "chrome/layered_view.h"

#include <QPainter>

CLayeredView::CLayeredView() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::SizeAllCursor);
}

bool CLayeredView::CreateLayered(const QRect& screenRect, QWidget* owner) {
    // An owned popup stays above its owner and goes with it.
    if (owner) setParent(owner, windowFlags());
    setGeometry(screenRect);
    show();
    return true;
}

void CLayeredView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
