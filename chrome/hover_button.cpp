#include "chrome/hover_button.h"

#include <QEnterEvent>
#include <QPainter>

#include "chrome/picture_drawing.h"
#include "images/picture.h"

namespace {
constexpr int kFramesPerStrip = 4;
// Behind the frame, where a frame smaller than the button leaves room: near white.
const QColor kButtonBackground(254, 255, 255);
}  // namespace

CHoverButton::CHoverButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAttribute(Qt::WA_Hover);
}

bool CHoverButton::LoadStripFromFile(const std::string& path) {
    CPicture picture;
    if (!picture.Load(path) || picture.IsEmpty()) return false;
    strip_ = PictureToImage(picture);
    frameWidth_ = strip_.width() / kFramesPerStrip;
    frameHeight_ = strip_.height();
    resize(frameWidth_, frameHeight_);
    update();
    return true;
}

CHoverButton::Frame CHoverButton::CurrentFrame() const {
    if (!isEnabled()) return Frame::Disabled;
    if (isDown() || isChecked()) return Frame::Pressed;
    if (hover_) return Frame::Hover;
    return Frame::Normal;
}

void CHoverButton::paintEvent(QPaintEvent* event) {
    if (strip_.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, frameWidth_, frameHeight_), kButtonBackground);
    // The frame is cut from the strip, clipped to it: a strip narrower than four
    // frames gives what it has.
    const QRect source = QRect(static_cast<int>(CurrentFrame()) * frameWidth_, 0, frameWidth_, frameHeight_)
                             .intersected(strip_.rect());
    if (!source.isEmpty()) painter.drawImage(QPoint(0, 0), strip_, source);
}

void CHoverButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CHoverButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}
