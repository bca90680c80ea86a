/*
 * Draws and measures the label's text. SetStyle and SetText only store state, and LabelFont builds
 * the font on first use. paintEvent and MeasureText lay the text out with the same font and the
 * same alignment flags, so a measured size matches what is painted.
 */
#include "chrome/text_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kMeasureMargin = 10;
constexpr int kTextInset = 4;
// Height of the box the text is measured in; the measured height comes from the returned bounding
// rectangle.
constexpr int kMeasureHeight = 10000;
}  // namespace

CTextLabel::CTextLabel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CTextLabel::SetStyle(bool underline, bool bold, bool italic, std::uint32_t colour, int alignment,
                          int size, const std::string& faceName) {
    underline_ = underline;
    bold_ = bold;
    italic_ = italic;
    colour_ = colour;
    alignment_ = alignment;
    size_ = size;
    faceName_ = faceName;
}

void CTextLabel::SetText(const std::string& text) {
    text_ = text;
    update();
}

// The parent's font with the label's face, style and height.
QFont CTextLabel::LabelFont() {
    if (fontReady_) return font_;
    font_ = parentWidget() ? parentWidget()->font() : font();
    if (!faceName_.empty()) font_.setFamily(QString::fromStdString(faceName_));
    font_.setUnderline(underline_);
    font_.setItalic(italic_);
    font_.setBold(bold_);
    // A size of -2 or less leaves the inherited font height; a size of 10 gives a 12-pixel font.
    if (size_ + 2 > 0) font_.setPixelSize(size_ + 2);
    fontReady_ = true;
    return font_;
}

int CTextLabel::AlignmentFlags() const {
    switch (static_cast<Alignment>(alignment_)) {
    case Alignment::Centre: return Qt::AlignHCenter;
    case Alignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

void CTextLabel::MeasureText(int& width, int& height) {
    const QFontMetrics metrics(LabelFont());
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, kMeasureHeight),
                                              AlignmentFlags() | Qt::AlignTop, QString::fromStdString(text_));
    width = bounds.width() + kMeasureMargin;
    height = bounds.height() + kMeasureMargin;
}

void CTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(LabelFont());
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The low byte is red and the third byte is blue, so 0x000000FF paints pure red.
    painter.setPen(QColor(colour_ & 0xFF, (colour_ >> 8) & 0xFF, (colour_ >> 16) & 0xFF));
    painter.drawText(rect().adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset),
                     AlignmentFlags() | Qt::AlignTop, QString::fromStdString(text_));
}
