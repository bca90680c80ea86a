#pragma once
// A child window that shows one picture file: the playlist's picture items, the
// overlay picture and the splash picture. The file is decoded into a copy prepared
// for the window's size (fitted on a canvas of the background colour in fitting
// mode, centred on black in plain mode) and painted flicker-free. Animated pictures
// show their first frame only.
#include <QWidget>

#include <cstdint>
#include <string>

#include "images/picture.h"

class CPictureWnd : public QWidget {
public:
    CPictureWnd(bool fittingMode, std::uint32_t backgroundColour, QWidget* parent = nullptr);

    // Decodes the file and prepares it for the current size; an empty path shows a
    // blank picture of the colour.
    void LoadPicture(const std::string& path, std::uint32_t colour);

    const CPicture& ShownPicture() const { return shown_; }
    bool IsEmpty() const { return empty_; }
    std::uint32_t BackgroundColour() const { return backgroundColour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Prepare();

    CPicture shown_;
    CPicture loaded_;
    bool empty_ = true;
    bool fittingMode_;
    std::uint32_t backgroundColour_;
};
