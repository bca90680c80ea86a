#include "chrome/layered_view.h"

#include <QPainter>

CLayeredView::CLayeredView() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setCursor(Qt::SizeAllCursor);
}

bool CLayeredView::CreateLayered(const QRect& screenRect, QWidget* owner, LayeredLook look) {
    look_ = look;
    // The window's visual is chosen when it is created: an alpha channel only for the
    // see-through look.
    if (look == LayeredLook::SeeThrough)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAttribute(Qt::WA_OpaquePaintEvent);
    // An owned popup stays above its owner and goes with it.
    if (owner) setParent(owner, windowFlags());
    setGeometry(screenRect);
    show();
    return true;
}

void CLayeredView::Carry(QWidget* content) {
    if (look_ != LayeredLook::SeeThrough || !content) return;
    content_ = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void CLayeredView::paintEvent(QPaintEvent*) {
    // A see-through view starts every paint cleared to transparent; the content draws.
    if (look_ == LayeredLook::SeeThrough) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void CLayeredView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}
