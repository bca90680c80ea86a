/*
 * Keeps two pictures: loaded_ holds the decoded file already resized for the window, and shown_ is
 * the copy that paintEvent draws. LoadPicture decodes and resizes at the window size of that
 * moment. Prepare then copies the result into shown_ and, in plain mode, centres it on black.
 */
#include "player/picture_wnd.h"

#include <QPainter>

#include "chrome/picture_drawing.h"

namespace {
constexpr int kBlankSide = 100;

// Colours hold red in the low byte, then green, then blue.
std::uint8_t Red(std::uint32_t colour) { return colour & 0xFF; }
std::uint8_t Green(std::uint32_t colour) { return (colour >> 8) & 0xFF; }
std::uint8_t Blue(std::uint32_t colour) { return (colour >> 16) & 0xFF; }
}  // namespace

CPictureWnd::CPictureWnd(bool fittingMode, std::uint32_t backgroundColour, QWidget* parent)
    : QWidget(parent), fittingMode_(fittingMode), backgroundColour_(backgroundColour) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPictureWnd::LoadPicture(const std::string& path, std::uint32_t colour) {
    const int w = width();
    const int h = height();
    // An empty path fills both copies with a 100 by 100 blank of the colour and leaves the
    // background colour as it was.
    if (path.empty()) {
        shown_.CreateBlank(kBlankSide, kBlankSide);
        shown_.SetFillColor(colour);
        shown_.Fill(false);
        loaded_.CopyFrom(shown_, false);
        empty_ = true;
        return;
    }
    if (fittingMode_) backgroundColour_ = colour;
    loaded_.Load(path);
    loaded_.Resize(w, h, true, true);
    if (fittingMode_) loaded_.CenterCanvas(w, h, Red(colour), Green(colour), Blue(colour));
    empty_ = false;
    Prepare();
}

void CPictureWnd::Prepare() {
    if (!empty_ && loaded_.Width() != 0 && loaded_.Height() != 0) {
        shown_.CopyFrom(loaded_, false);
        if (!fittingMode_) shown_.CenterCanvas(width(), height(), 0, 0, 0);
    }
    update();
}

void CPictureWnd::paintEvent(QPaintEvent*) {
    // DrawFitted paints through an off-screen copy: no flicker.
    QPainter painter(this);
    DrawFitted(shown_, painter, rect(), backgroundColour_, true);
}
